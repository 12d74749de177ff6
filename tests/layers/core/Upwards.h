// Never compiled: the include check must refuse a folder of a higher layer.
#include "registry/PrinterLookupTable.h"
