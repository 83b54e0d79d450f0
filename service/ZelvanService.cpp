#include "ZelvanService.h"

#include <stdexcept>

#include "Operations.h"
#include "Schema.h"
#include "SqliteServiceDatabase.h"
#include "platform/Paths.h"

namespace zv::service {
namespace {

ConnectionPool::Factory sqliteIn(const std::string& directory) {
    if (!platform::Paths::createDirectories(directory)) {
        throw std::runtime_error("the data directory " + directory + " cannot be created");
    }
    const std::string path = directory + "/" + ZelvanService::kDatabaseName;
    auto writers = std::make_shared<std::mutex>();
    return [path, writers] { return std::make_unique<SqliteServiceDatabase>(path, writers); };
}

}  // namespace

ZelvanService::ZelvanService(const Options& options)
    : pool_(sqliteIn(options.dataDirectory)),
      authenticator_(options.passwordCost),
      api_(pool_, authenticator_),
      content_(options.resourceDirectory),
      server_(api_, content_, options.http) {
    try {
        auto db = pool_.acquire();
        Schema::migrate(*db);
    } catch (const std::exception& e) {
        throw std::runtime_error("the database in " + options.dataDirectory + " cannot be used: " + e.what());
    }
    addOperations(api_);
}

}  // namespace zv::service
