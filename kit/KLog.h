#ifndef ZIMBREL_KIT_KLOG_H
#define ZIMBREL_KIT_KLOG_H

#include <cstdint>
#include <cstdio>

// How a log object keeps its channels.
enum KLogFileType : uint8_t {
    K_LOG_TEXTFILES = 1, // one text file per channel in the current directory
    K_LOG_NOFILES = 2,   // channels exist but nothing is ever opened or written
};

// The kit's log-file holder: four channels (information, errors, fatal errors,
// debugging), each an enabled flag and its open file, or none.
class KLog {
public:
    explicit KLog(KLogFileType kind);
    ~KLog();
    KLog(const KLog &) = delete;
    KLog &operator=(const KLog &) = delete;

    bool _infoEnabled;
    FILE *_infoFile;
    bool _errorEnabled;
    FILE *_errorFile;
    bool _fatalEnabled;
    FILE *_fatalFile;
    bool _debugEnabled;
    FILE *_debugFile;
    KLogFileType _kind;
};

#endif
