/*
 * Copies the whole match value out of gMatch and back.
 */
#include "match/rules/snapshot.h"

sMatchSnapshot TakeMatchSnapshot() { return gMatch; }

void RestoreMatchSnapshot(const sMatchSnapshot &snapshot) { gMatch = snapshot; }
