/// The bytes that make a printer's command parser start afresh, whatever the last job left it in.
#pragma once

namespace corvane {

inline constexpr char parserResyncPrefix[] = "\x1b!exit\r\n";

}
