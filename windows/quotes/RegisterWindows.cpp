// The quote windows' makers.

void RegisterPrintsAndBooks();

void RegisterWindows_quotes()
{
    RegisterPrintsAndBooks();
}
