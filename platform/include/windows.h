// The Windows-style API of Ravireda's platform layer: the one header the
// program includes.
#pragma once

#include "win/types.h"
#include "win/user.h"
#include "win/gdi.h"
#include "win/kernel.h"
#include "win/commdlg.h"
