/// The steps that support can take with the tools and the Command tab of an open settings window, as tables. A step
/// that is not known is passed over.
#pragma once

namespace corvane {

struct PrinterTools;
struct RemoteStep;

void handleSubsheetRemoteAction(const PrinterTools& tools, const RemoteStep& step);
void handleRemoteCommandAction(const PrinterTools& tools, const RemoteStep& step);

}
