#pragma once
// The filter of the two open-file dialogs: 42 entries, all files first.

#include <QString>

QString OpenDialogFilter();
