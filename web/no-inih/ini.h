#ifndef ZIMBREL_WEB_NO_INIH_INI_H
#define ZIMBREL_WEB_NO_INIH_INI_H

// Only for a page built without inih (see INIReader.h beside it): every text
// reads as one inih could not take at all, so the page keeps its defaults.
typedef int (*ini_handler)(void *user, const char *section, const char *name, const char *value);
typedef char *(*ini_reader)(char *str, int num, void *stream);

inline int ini_parse_stream(ini_reader, void *, ini_handler, void *) { return -1; }

#endif
