/// Keeps the installer's two printer lists true.
#pragma once

namespace corvane {

class Inventory {};

}
