/// The home folder of the person who started the simulation, for the window's file choosers. The host's user has that
/// person's user id and reads their home as they do, however closed it is to others, while its own home, where Corvane
/// keeps its settings, stays the host's. Root's home is the exception: the host's user is never root, so it is shown
/// through a read-only view whose files are the host's user's. Call it with the host's capabilities at hand.
#pragma once

#include <QString>

#include <optional>

namespace corvane::OwnHome {

/// Where the host's user reads `home`: the folder itself, or a read-only view of it made at `view`, an empty folder.
/// Nothing when neither can be.
[[nodiscard]] std::optional<QString> readablePath(const QString& home, const QString& view);

}
