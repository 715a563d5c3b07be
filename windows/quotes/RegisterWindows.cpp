// The makers of the quote windows.

void RegisterTickerAndIndices();

void RegisterWindows_quotes()
{
    RegisterTickerAndIndices();
}
