// The makers of the quote windows.

void RegisterTickerAndIndices();
void RegisterPrintsAndBooks();

void RegisterWindows_quotes()
{
    RegisterTickerAndIndices();
    RegisterPrintsAndBooks();
}
