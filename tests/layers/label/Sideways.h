// Never compiled: the include check must refuse a folder of the same layer.
#include "registry/PrinterLookupTable.h"
