#pragma once

#include "main_form.h"
