#pragma once

namespace zv::webclient {

// While it lives, libxml2 messages that bypass a parser's own error handler (failed
// encoding conversions) are dropped on this thread instead of printed; the parsers report
// failure through their results. libxml2 keeps that handler per thread.
class XmlQuietErrors {
public:
    XmlQuietErrors();
    ~XmlQuietErrors();
    XmlQuietErrors(const XmlQuietErrors&) = delete;
    XmlQuietErrors& operator=(const XmlQuietErrors&) = delete;

private:
    using Handler = void (*)(void*, const char*, ...);
    Handler previous_;
    void* previousContext_;
};

}  // namespace zv::webclient
