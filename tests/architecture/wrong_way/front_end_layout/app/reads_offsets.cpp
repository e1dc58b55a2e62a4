// A window that reads the database's header itself.
#include "pdb/pdb_layout.h"
