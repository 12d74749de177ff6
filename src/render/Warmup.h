/// What a renderer renders once as it starts, before it waits for its first document. The libraries' first use, the
/// font configuration above all, would otherwise fall on that document and add tens of milliseconds to it. Runs on
/// the renderer's main thread.
#pragma once

namespace corvane {
class LabelRenderer;
}

namespace corvane::Warmup {

/// A small page of text in the two faces that labels use most, rendered and thrown away.
void run(LabelRenderer& renderer);

}
