/// What nearly every service needs from its process. `app/` owns the parts, which outlive all services; this is only
/// a bundle of references, so it is passed and kept by value.
#pragma once

#include "core/Clock.h"
#include "core/Configuration.h"
#include "core/Paths.h"
#include "core/ProcessRunner.h"
#include "core/UserDefaults.h"

namespace corvane {

struct Runtime {
    const Paths& paths;
    const Configuration& configuration;
    Clock& clock;
    UserDefaults& defaults;
    ProcessRunner& processes;
};

}
