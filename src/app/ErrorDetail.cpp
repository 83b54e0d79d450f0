/*
 * Cuts the service's reason out of a raw refusal by locating the marker and the closing text in
 * the bytes.
 */
#include "app/ErrorDetail.h"

#include <QStringDecoder>

namespace zv::app {

std::optional<std::string> errorDetail(std::string_view answer, std::string_view closing) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(QByteArrayView(answer.data(), static_cast<qsizetype>(answer.size())));
    // The whole answer must decode as UTF-8 before any search. Example: `x detail="busy">` with
    // closing `">` gives "busy".
    if (utf8.hasError()) return std::nullopt;
    static constexpr std::string_view kMark = "detail=\"";
    const std::size_t mark = answer.find(kMark);
    if (mark == std::string_view::npos) return std::nullopt;
    const std::size_t start = mark + kMark.size();
    const std::size_t end = answer.find(closing, start);
    if (end == std::string_view::npos || end == start) return std::nullopt;
    return std::string(answer.substr(start, end - start));
}

}  // namespace zv::app
