/*
 * Hands out the macro `CORVANE_VERSION` as the application's version text.
 */
#include "core/Version.h"

namespace corvane {

QString applicationVersion() {
    return CORVANE_VERSION;
}

}
