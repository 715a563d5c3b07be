// The makers of the quote windows.

void RegisterTickerAndIndices();
void RegisterPrintsAndBooks();
void RegisterOptionChain();

void RegisterWindows_quotes()
{
    RegisterTickerAndIndices();
    RegisterPrintsAndBooks();
    RegisterOptionChain();
}
