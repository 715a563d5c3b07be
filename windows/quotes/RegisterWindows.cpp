// The makers of the quote windows.

void RegisterTimeSales();

void RegisterWindows_quotes()
{
    RegisterTimeSales();
}
