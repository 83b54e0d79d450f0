#include "ZelvanService.h"

#include <stdexcept>

#include "Operations.h"
#include "Schema.h"
#include "SqliteServiceDatabase.h"

namespace zv::service {
namespace {

ConnectionPool::Factory sqliteIn(const DataDirectory& directory) {
    const std::string path = directory.path() + "/" + ZelvanService::kDatabaseName;
    auto shared = std::make_shared<SqliteServiceDatabase::Shared>();
    return [path, shared] { return std::make_unique<SqliteServiceDatabase>(path, shared); };
}

}  // namespace

ZelvanService::ZelvanService(const Options& options)
    : data_(options.dataDirectory),
      pool_(sqliteIn(data_)),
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
