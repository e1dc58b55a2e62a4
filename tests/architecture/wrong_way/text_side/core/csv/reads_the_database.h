#pragma once

#include "pdb/pdb_layout.h"
