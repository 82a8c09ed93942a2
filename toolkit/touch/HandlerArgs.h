#pragma once
// Event handlers as scripts call them: a script passes an event record as a value, and the handler (which takes
// the record by reference, as the event system hands it) works on a copy of it.
template <class T, class D>
auto WithRecordCopy(void (T::*handler)(D&)) {
    return [handler](T& self, const D& eventData) {
        D copy = eventData;
        (self.*handler)(copy);
    };
}
