#pragma once

#include <string>
#include <variant>
#include <vector>

#include "data/ZVComment.h"
#include "data/ZVFollow.h"
#include "data/ZVMessage.h"
#include "data/ZVPriMsg.h"
#include "data/ZVProfile.h"
#include "platform/HttpTransport.h"
#include "webclient/ParsedItem.h"
#include "webclient/ZVPeople.h"

namespace zv::webclient {

// What a manager reports: nothing, raw answer bytes, parsed dictionaries, or records.
using ZelvanResult = std::variant<std::monostate, std::string, ParsedItem, ParsedList, std::vector<data::ZVProfile>,
                                  std::vector<data::ZVFollow>, std::vector<data::ZVMessage>,
                                  std::vector<data::ZVComment>, std::vector<data::ZVPriMsg>, std::vector<ZVPeople>>;

// How the managers report to their owners (screens, the application, the tools).
class ZelvanDelegate {
public:
    virtual ~ZelvanDelegate() = default;
    virtual void zelvanActionDidFinishWithResult(const ZelvanResult& /*result*/) {}
    // The transport's error, or nothing when the manager itself judged the answer a failure.
    virtual void zelvanActionDidFailWithResult(const platform::HttpError* /*error*/) {}
};

}  // namespace zv::webclient
