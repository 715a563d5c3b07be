#pragma once
// What the session asks of a basket order entry window (type 280) when a basket slot of the profile
// changed: its loaded basket, whether it still shows that basket unchanged, loading it again, and
// marking it unsaved (its title then shows "*").

#include <string>

class IBasketEntryWindow {
public:
    virtual ~IBasketEntryWindow() = default;
    virtual std::string GetLoadedBasketName() const = 0;
    virtual bool IsBasketSaved() const = 0;
    virtual bool LoadBasket(const std::string& name) = 0;
    virtual void MarkBasketUnsaved() = 0;
};
