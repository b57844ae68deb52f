#ifndef ZIMBREL_MATCH_RULES_LINK_H
#define ZIMBREL_MATCH_RULES_LINK_H

struct sMatch;
// The match the game plays (match/rules/match.h).
extern sMatch gMatch;

// Which match a board or the queue plays in: where its random streams, its queue and its
// sounds are. It is no part of the state: a board copied out of a match plays in that
// match still, and a board given another's state stays in its own. A match links its
// boards and queue to itself as it is made or copied; anything else plays in the game's.
class CMatchLink {
public:
    CMatchLink() : _match(&gMatch) {}
    CMatchLink(const CMatchLink &) = default;
    CMatchLink &operator=(const CMatchLink &) { return *this; }

    sMatch &operator*() const { return *_match; }
    void LinkTo(sMatch &match) { _match = &match; }

private:
    sMatch *_match;
};

#endif
