// The makers of the quote windows.

void RegisterTickerAndIndices();
void RegisterPrintsAndBooks();
void RegisterTimeSales();

void RegisterWindows_quotes()
{
    RegisterTickerAndIndices();
    RegisterPrintsAndBooks();
    RegisterTimeSales();
}
