#include "platform/owners/fake/FakeConnectionOwners.h"

#include <utility>

namespace owners {

namespace {

struct Script {
    std::vector<std::pair<TConnectionEnds, TConnectionOwner>> answers;
    std::vector<TConnectionEnds> lookups;
};

Script& TheScript()
{
    static Script script;
    return script;
}

}  // namespace

void fake::Reset()
{
    TheScript() = {};
}

void fake::SetOwner(const TConnectionEnds& ends, TConnectionOwner owner)
{
    for (auto& [known, answer] : TheScript().answers) {
        if (known == ends) {
            answer = std::move(owner);
            return;
        }
    }
    TheScript().answers.emplace_back(ends, std::move(owner));
}

const std::vector<TConnectionEnds>& fake::Lookups()
{
    return TheScript().lookups;
}

TConnectionOwner FindConnectionOwner(const TConnectionEnds& ends)
{
    TheScript().lookups.push_back(ends);
    for (const auto& [known, answer] : TheScript().answers) {
        if (known == ends)
            return answer;
    }
    return NoOwner(TOwnerState::Closed);
}

}  // namespace owners
