/*
 * Answers owner lookups from one static Script. SetOwner puts or replaces the answer for a
 * connection's ends. FindConnectionOwner and OwnerStillHolds log the ends they are given and
 * compare a check against the answer present now. Ends with no answer read as closed, with inode
 * 0.
 */
#include "platform/owners/fake/FakeConnectionOwners.h"

#include <utility>

namespace owners {

namespace {

struct Answer {
    TConnectionEnds ends;
    TConnectionOwner owner;
    // Each SetOwner stands for a socket of its own, numbered as an inode: what a check compares.
    uint64_t inode = 0;
};

struct Script {
    std::vector<Answer> answers;
    std::vector<TConnectionEnds> lookups;
    std::vector<TConnectionEnds> checks;
    uint64_t inodes = 0;
};

Script& TheScript()
{
    static Script script;
    return script;
}

const Answer* AnswerOf(const TConnectionEnds& ends)
{
    for (const Answer& answer : TheScript().answers) {
        if (answer.ends == ends)
            return &answer;
    }
    return nullptr;
}

}  // namespace

void fake::Reset()
{
    TheScript() = {};
}

void fake::SetOwner(const TConnectionEnds& ends, TConnectionOwner owner)
{
    Script& script = TheScript();
    // Pre-incremented, so the first socket is 1 and 0 is left for closed. Setting the same ends
    // twice gives 1 then 2, and a check taken at 1 then fails.
    const uint64_t inode = ++script.inodes;
    for (Answer& answer : script.answers) {
        if (answer.ends == ends) {
            answer.owner = std::move(owner);
            answer.inode = inode;
            return;
        }
    }
    script.answers.push_back({ends, std::move(owner), inode});
}

const std::vector<TConnectionEnds>& fake::Lookups()
{
    return TheScript().lookups;
}

const std::vector<TConnectionEnds>& fake::Checks()
{
    return TheScript().checks;
}

TConnectionOwner FindConnectionOwner(const TConnectionEnds& ends, TOwnerCheck* check)
{
    TheScript().lookups.push_back(ends);
    const Answer* answer = AnswerOf(ends);
    if (check) {
        *check = {};
        check->Valid = true;
        check->Closed = answer == nullptr;
        check->Inode = answer ? answer->inode : 0;
    }
    return answer ? answer->owner : NoOwner(TOwnerState::Closed);
}

bool OwnerStillHolds(const TConnectionEnds& ends, const TOwnerCheck& check)
{
    TheScript().checks.push_back(ends);
    const Answer* answer = AnswerOf(ends);
    // A closed check holds only until SetOwner scripts these ends; any other check holds only
    // while the same SetOwner call still stands.
    return check.Valid && check.Closed == (answer == nullptr) && check.Inode == (answer ? answer->inode : 0);
}

}  // namespace owners
