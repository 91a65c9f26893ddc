/*
 * Creates a presenter from the class held in a locator and hands it out as the type the caller
 * asked for. The overload without a locator builds one from T and goes through the same checks, so
 * both fail by exception and neither returns null.
 */
#pragma once

#include "framework/ClassName.h"
#include "framework/Presenter.h"
#include "framework/PresenterLocator.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace ostrel {

// Turns a locator into a fresh presenter. The locator's parameters are the caller's to pass
// to the load step.
class PresenterActivator {
public:
    template <class T> static std::shared_ptr<T> InstantiatePresenter(const PresenterLocator& locator)
    {
        std::string name = locator.Name.value_or(std::string());
        // The class alone decides what is created; the name serves the error messages.
        if (!locator.Type)
            throw std::invalid_argument("Unknown presenter type: " + name + " Check PresenterLocator.Type");
        std::shared_ptr<Presenter> instance = locator.Type->CreateInstance();
        if (!instance)
            throw std::runtime_error("Failed to instatitate new presenter " + name);
        // Checked at run time, because a locator can hold a class unrelated to T.
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(instance);
        if (!typed)
            throw std::invalid_argument(
                "Presenter type " + name + " is not a subclass of " + SimpleClassName(typeid(T)));
        return typed;
    }

    template <class T> static std::shared_ptr<T> InstantiatePresenter()
    {
        return InstantiatePresenter<T>(PresenterLocator::OfType<T>());
    }
};

} // namespace ostrel
