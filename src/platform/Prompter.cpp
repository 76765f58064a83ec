#include "Prompter.h"

#include "platform/SilentPrompter.h"

namespace {
Prompter* currentPrompter = nullptr;
}

Prompter& prompter()
{
    if (!currentPrompter) {
        static SilentPrompter fallback;
        return fallback;
    }
    return *currentPrompter;
}

void setPrompter(Prompter* prompter)
{
    currentPrompter = prompter;
}
