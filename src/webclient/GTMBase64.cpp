/*
 * Delegates to the store's Base64 helper, so both produce identical output.
 */
#include "webclient/GTMBase64.h"

#include "data/Util.h"

namespace zv::webclient {

std::string GTMBase64::encodeData(std::string_view bytes) { return data::Util::encodeBase64(bytes); }

}  // namespace zv::webclient
