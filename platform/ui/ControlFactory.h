#pragma once
// The control object a dialog template's control kind becomes.

#include "platform/ui/CWnd.h"
#include "platform/ui/DialogTemplate.h"

#include <memory>

std::unique_ptr<CWnd> MakeControl(ControlKind kind);
