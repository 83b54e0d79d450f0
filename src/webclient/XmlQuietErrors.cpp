/*
 * Saves libxml2's generic error handler and its context, installs one that drops every message,
 * and puts the saved pair back on destruction.
 */
#include "webclient/XmlQuietErrors.h"

#include <libxml/xmlerror.h>

namespace zv::webclient {

namespace {

void dropMessage(void*, const char*, ...) {}

}  // namespace

XmlQuietErrors::XmlQuietErrors() : previous_(xmlGenericError), previousContext_(xmlGenericErrorContext) {
    xmlSetGenericErrorFunc(nullptr, &dropMessage);
}

XmlQuietErrors::~XmlQuietErrors() { xmlSetGenericErrorFunc(previousContext_, previous_); }

}  // namespace zv::webclient
