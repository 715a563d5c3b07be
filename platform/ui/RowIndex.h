#pragma once
// Keeping an index that names a row (a current selection, a selection mark) on its row while rows are
// inserted and erased before it.

// A row went in at 'inserted': the named row, and every one after it, moved down by one.
inline void KeepIndexOnInsert(int& index, int inserted)
{
    if (index >= inserted)
        ++index;
}

// The row at 'erased' went out: an index that named it names none (-1), later ones move up by one.
inline void KeepIndexOnErase(int& index, int erased)
{
    if (index == erased)
        index = -1;
    else if (index > erased)
        --index;
}
