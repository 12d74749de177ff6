/// Runs a program as root once the user has given an administrator's password.
#pragma once

#include "core/ProcessRunner.h"

namespace corvane {

class AdministratorPrompt {
public:
    /// A person has to find the prompt and answer it.
    static constexpr Duration patience = 10min;

    virtual ~AdministratorPrompt() = default;

    /// `program` is an absolute path. It gets the arguments as they are: nothing interprets them on the way. A prompt
    /// that is cancelled gives a status other than zero. Blocks: for workers.
    virtual ProcessResult run(const QString& program, const QStringList& arguments) = 0;

    /// The name of the tool that shows the prompt, for a message that it could not be started.
    [[nodiscard]] virtual QString toolName() const = 0;
};

}
