// The server's own messages (start-up, shutdown, delivery problems) go to
// the terminal's standard error, one whole line at a time even when threads
// write at once. The provider and the simulated cluster log separately,
// through ts_log.
#ifndef VEXA_HOST_SERVERLOG_H
#define VEXA_HOST_SERVERLOG_H

#include <string>

namespace vexa::host {

void logLine(const std::string& text);

// Text a client chose, made safe for one log line: control and non-ASCII
// bytes as \xNN (a decoded "%0A" must not forge a line), cut at `limit`,
// and the user-info of a URL ("http://user:secret@host/") left out.
std::string loggable(const std::string& text, size_t limit = 200);

// Sends whatever else the process writes to standard error (the provider's
// own lines among it) to the end of `path`; logLine keeps the terminal.
// False when the file cannot be opened.
bool sendStandardErrorTo(const std::string& path);

} // namespace vexa::host

#endif
