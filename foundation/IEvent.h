#pragma once
// Event handlers of the event bus, and the errors a handler raises when it is called the wrong way.
#include <any>
#include <stdexcept>
#include <string>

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
    // An empty a reaches Run as nullptr; an object of another type fails.
    void Handle(const std::any& a) override {
        if (!a.has_value()) return Run(nullptr);
        const A* data = std::any_cast<A>(&a);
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
