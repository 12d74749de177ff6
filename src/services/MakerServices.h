/// Everything that keeps the windowed application in touch with the printers' maker. The `ServiceSet` owns it
/// (`AppServices::maker`) and feeds its tracker. Making it waits for nothing and starts nothing: start-up does that.
#pragma once

#include "platform/Platform.h"
#include "services/AppState.h"
#include "services/CrashReporter.h"
#include "services/HeartbeatClient.h"
#include "services/SystemCrashReportScanner.h"
#include "services/TrackerClient.h"
#include "services/UpdateController.h"

namespace corvane {

struct MakerServices {
    MakerServices(Runtime runtime, const Platform& platform)
        : web(runtime),
          appState(runtime, web, platform.hardware),
          tracker(runtime, web, platform.hardware),
          heartbeat(runtime, web, platform.hardware),
          crashReporter(runtime, web, platform.hardware),
          crashScanner(runtime, web, platform.hardware),
          updateController(runtime, web, platform.hardware, platform.administrator) {}

    const WebClient web;
    AppState appState;
    TrackerClient tracker;
    HeartbeatClient heartbeat;
    CrashReporter crashReporter;
    SystemCrashReportScanner crashScanner;
    UpdateController updateController;
};

}
