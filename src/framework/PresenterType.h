#pragma once

#include "framework/ClassName.h"

#include <concepts>
#include <memory>
#include <string>

namespace ostrel {

class Presenter;

// A handle to a concrete presenter class: its simple name, and how to make one. Handles of
// the same class compare equal.
class PresenterType {
public:
    template <class T>
    requires std::derived_from<T, Presenter> && std::default_initializable<T>
    static PresenterType Of()
    {
        static const Info info {
            SimpleClassName(typeid(T)), [] { return std::shared_ptr<Presenter>(std::make_shared<T>()); }};
        return PresenterType(info);
    }

    const std::string& Name() const { return _info->name; }

    // A new instance, made with the class's constructor without arguments.
    std::shared_ptr<Presenter> CreateInstance() const { return _info->create(); }

    // Whether the class is Base or derives from it. Presenter constructors do no work, so a
    // probe instance answers it.
    template <class Base> bool IsSubclassOf() const
    {
        auto probe = CreateInstance();
        return dynamic_cast<Base*>(probe.get()) != nullptr;
    }

    friend bool operator==(const PresenterType& left, const PresenterType& right) { return left._info == right._info; }

private:
    struct Info {
        std::string name;
        std::shared_ptr<Presenter> (*create)();
    };

    explicit PresenterType(const Info& info) : _info(&info) { }

    const Info* _info;
};

} // namespace ostrel
