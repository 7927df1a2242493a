#pragma once

// Everything the library offers, for units that use several of its windows.
#include "DialogResponder.h"
#include "KlarnGlobal.h"
#include "KlarnUtils.h"
#include "libDebug.h"
#include "libDialogs.h"
#include "libErrorDlg.h"
#include "libMessageDlg.h"
#include "libMessageMemo.h"
