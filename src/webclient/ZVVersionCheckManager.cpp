/*
 * Checks for a newer version: checkVersion makes the adapter on first use, cancels any request in
 * flight and asks for the version file at the service's base address. The answer is parsed from
 * "version_check" by a parser made on the first answer, and a copy of the parsed items goes to the
 * delegate. A failed request reaches the delegate as an error.
 */
#include "webclient/ZVVersionCheckManager.h"

#include "webclient/ServiceAddress.h"

namespace zv::webclient {

ZVVersionCheckManager::~ZVVersionCheckManager() {
    // Either helper is null until its first use, hence the checks.
    if (adapter_) adapter_->cancelRequest();
    if (parser_) parser_->cancelParse();
}

void ZVVersionCheckManager::checkVersion() {
    if (!adapter_) {
        adapter_ = std::make_unique<ZVAPIAdapter>();
        adapter_->setApiRequestDelegate(this);
    }
    adapter_->cancelRequest();
    adapter_->requestWithUrlString(ServiceAddress::baseAddress() + kVersionFilePath);
}

void ZVVersionCheckManager::zvAPIRequestDidFinish(const std::string& data) {
    if (!parser_) {
        parser_ = std::make_unique<ZVXMLParser>();
        parser_->setParserDelegate(this);
    }
    parser_->setParseBeginString("version_check");
    parser_->parse(data);
}

void ZVVersionCheckManager::zvAPIRequestrequestWithError(const platform::HttpError& error) {
    if (delegate_) delegate_->zelvanActionDidFailWithResult(&error);
}

void ZVVersionCheckManager::parseXMLDidFinish(ParsedList& list) {
    if (delegate_) delegate_->zelvanActionDidFinishWithResult(ParsedList(list));
}

}  // namespace zv::webclient
