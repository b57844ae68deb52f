/*
 * Opens the four channel files when a log object is built, the disabled information channel's
 * included, and closes them when it is destroyed.
 */
#include "kit/KLog.h"

namespace {
FILE *openChannel(KLogFileType kind, const char *name) {
    // Mode "wt" empties a file left by an earlier run; a failed open also gives null, so
    // K_LOG_TEXTFILES does not guarantee a file.
    return kind == K_LOG_TEXTFILES ? std::fopen(name, "wt") : nullptr;
}
void closeChannel(FILE *file) {
    // fclose must not be given null, which a channel without a file holds.
    if (file) std::fclose(file);
}
} // namespace

// Errors, fatal errors and debugging are on by default, information is off.
KLog::KLog(KLogFileType kind)
    : _infoEnabled(false), _infoFile(openChannel(kind, "infos.log")), _errorEnabled(true),
      _errorFile(openChannel(kind, "errors.log")), _fatalEnabled(true), _fatalFile(openChannel(kind, "fatals.log")),
      _debugEnabled(true), _debugFile(openChannel(kind, "debug.log")), _kind(kind) {}

KLog::~KLog() {
    closeChannel(_infoFile);
    closeChannel(_errorFile);
    closeChannel(_fatalFile);
    closeChannel(_debugFile);
}
