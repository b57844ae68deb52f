#ifndef ZIMBREL_WEB_NO_INIH_INI_H
#define ZIMBREL_WEB_NO_INIH_INI_H

// Only for a page built without inih, whose source web/deps.sh could not
// fetch: every text file then reads as one inih could not take at all, so the
// page keeps the default keys, shows no best results from an earlier visit
// and plays no saved replay. Files are still written, and read again by a
// page built with inih.
typedef int (*ini_handler)(void *user, const char *section, const char *name, const char *value);
typedef char *(*ini_reader)(char *str, int num, void *stream);

inline int ini_parse_stream(ini_reader, void *, ini_handler, void *) { return -1; }
inline int ini_parse_string(const char *, ini_handler, void *) { return -1; }

#endif
