#pragma once
// The control object a dialog template's control kind becomes.

#include "platform/ui/CWnd.h"
#include "platform/ui/DialogTemplate.h"

#include <memory>

std::unique_ptr<CWnd> MakeControl(ControlKind kind);

// Creates 'control' as a child of 'parent' in the place of the parent's control 'id' (taking its rectangle
// and id; the placeholder is destroyed). FALSE when there is no parent or it has no such control.
BOOL ReplaceDialogControl(CWnd& control, UINT id, CWnd* parent);
