#ifndef ZIMBREL_KIT_KSTORAGE_H
#define ZIMBREL_KIT_KSTORAGE_H

// Called after each file the game saves for the player: on the desktop the
// file is already on the disk; in the page the browser's storage is brought
// up to date, so that a reload keeps it.
void KeepSavedFiles();

#endif
