/// The actions of support that a window carries out: each is put on the `RemoteBus`, or refused with a warning. Main
/// thread only.
#pragma once

#include "support/RemoteActions.h"
#include "support/SupportServices.h"

namespace corvane::RemoteWindowSteps {

void openSettings(const SupportServices& services, const RemoteRequest& request);
void openSetup(const SupportServices& services, const RemoteRequest& request);
void switchSettingsTab(const SupportServices& services, const RemoteRequest& request);

void postCommandStep(const SupportServices& services, const RemoteRequest& request);
void postToolStep(const SupportServices& services, const RemoteRequest& request);
void postReconnectStep(const SupportServices& services, const RemoteRequest& request);
void postSettingsStep(const SupportServices& services, const RemoteRequest& request);

}
