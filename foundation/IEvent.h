#pragma once
// Event handlers of the event bus, and the errors a handler raises when it is called the wrong way.
#include <any>
#include <stdexcept>
#include <string>
#include <typeindex>

// Base of the errors raised inside event handlers and listener calls; the bus logs their text.
class EventError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The handler was called with or without data when it takes the other.
class NotImplementedError : public EventError {
public:
    NotImplementedError() : EventError("The method or operation is not implemented.") {}
};

// The data object sent is not of the type the handler takes.
class InvalidConversionError : public EventError {
public:
    explicit InvalidConversionError(const std::string& message) : EventError(message) {}
};

// Lets a data object of a derived class reach a handler of its base class. A std::any hands its
// contents out only as their exact type, so the bus remembers, per sent type, a function that throws
// a pointer to the contents; a handler catches it as a pointer to the type it takes, which the
// language converts to any public base.
using EventDataThrower = void (*)(const std::any&);
void RememberEventDataType(std::type_index type, EventDataThrower thrower);
// None for a type never sent through the typed Send and not one of the foundation's data classes.
EventDataThrower FindEventDataThrower(std::type_index type);

template <class T>
void RememberEventDataType() {
    RememberEventDataType(typeid(T), [](const std::any& a) { throw std::any_cast<T>(&a); });
}

// An event handler: called with no data, or with one data object (an empty any means none).
class IEvent {
public:
    virtual ~IEvent() = default;
    virtual void Handle() = 0;
    virtual void Handle(const std::any& a) = 0;
};

// A handler taking data of type A; AEvent<> takes none.
template <typename A = void>
class AEvent : public IEvent {
public:
    void Handle() override { throw NotImplementedError(); }
    // An empty a reaches Run as nullptr, an object of A or of a class derived from A as an A; an
    // object of another type fails.
    void Handle(const std::any& a) override {
        if (!a.has_value()) return Run(nullptr);
        const A* data = std::any_cast<A>(&a);
        if (!data)
            if (EventDataThrower thrower = FindEventDataThrower(a.type())) {
                try {
                    thrower(a);
                } catch (const A* base) {
                    data = base;
                } catch (...) {
                }
            }
        if (!data)
            throw InvalidConversionError(
                "Specified cast is not valid: the event data is not of the type the handler takes.");
        Run(data);
    }
    virtual void Run(const A* a) = 0;
};

template <>
class AEvent<void> : public IEvent {
public:
    void Handle() override { Run(); }
    void Handle(const std::any&) override { throw NotImplementedError(); }
    virtual void Run() = 0;
};
