#pragma once
// The dialog templates of the blotter windows (positions 132, executions 130), registered once.

void RegisterBlotterTemplates();
