/*
 * Holds the typed text and mirrors it into a text component and a placeholder. Set limits the
 * text, drops it if nothing changed, then redraws and can notify. Keyboard events count only while
 * the field is focused. Focus runs through the InputRouter: DeactivateInputField asks it to let
 * go, which comes back as OnFocusLost, where the end of the edit is reported.
 */
#include "engine/ui/InputField.h"

#include "engine/core/FrameLoop.h"
#include "engine/serial/Utf16.h"
#include "engine/serial/Utf8.h"
#include "engine/ui/CurrentValueStream.h"
#include "engine/ui/InputRouter.h"

namespace engine {

namespace {

// The longest prefix of whole characters that fits in limit UTF-16 units.
std::string_view LimitUtf16Units(std::string_view text, int limit)
{
    // Zero or less means no limit.
    if (limit <= 0)
        return text;
    size_t units = 0;
    for (const serial::CodePoint& character : serial::CodePoints(text)) {
        // A character outside the basic plane takes two units, so with limit 3, two letters and an
        // emoji are cut to the two letters rather than through a pair.
        units += serial::Utf16Length(text.substr(character.offset, character.size));
        if (units > static_cast<size_t>(limit))
            return text.substr(0, character.offset);
    }
    return text;
}

} // namespace

void InputField::Set(std::string_view text, bool notify)
{
    const std::string_view limited = LimitUtf16Units(text, _characterLimit);
    // Typing into a full field ends here, with no redraw and no notification.
    if (limited == _text)
        return;
    // The copy is complete before _text changes, so the argument may be a view into _text itself.
    _text = std::string(limited);
    UpdateDisplay();
    if (notify)
        _valueChanged.OnNext(_text);
}

void InputField::SetCharacterLimit(int limit)
{
    _characterLimit = std::max(limit, 0);
    // Cuts the present text to the new limit without telling subscribers.
    Set(std::string(_text), false);
}

void InputField::SetContentType(ContentType type)
{
    _contentType = type;
    UpdateDisplay();
}

void InputField::SetTextComponent(Text* text)
{
    _textComponent = text;
    // Typed markup is to appear as the characters it consists of.
    if (text)
        text->SetSupportRichText(false);
    UpdateDisplay();
}

void InputField::SetPlaceholder(Graphic* placeholder)
{
    _placeholder = placeholder;
    UpdateDisplay();
}

std::string InputField::DisplayText() const
{
    if (_contentType != ContentType::Password)
        return _text;
    // One star per code point, not per byte, so an accented letter does not show as two.
    return std::string(serial::CodePointCount(_text), '*');
}

void InputField::UpdateDisplay()
{
    if (Text* text = _textComponent.Get())
        text->SetText(DisplayText());
    if (Graphic* placeholder = _placeholder.Get())
        placeholder->SetEnabled(_text.empty());
}

Observable<std::string> InputField::OnValueChangedAsObservable() const
{
    return CurrentValueThenChanges(*this, _valueChanged, [](const InputField& field) { return field.GetText(); });
}

void InputField::ActivateInputField()
{
    Loop().Service<InputRouter>().SetFocus(this);
}

void InputField::DeactivateInputField()
{
    // Only a focused field has a router to tell; others must not make one (this also runs
    // while scenes are torn down).
    if (!_focused)
        return;
    InputRouter& router = Loop().Service<InputRouter>();
    if (router.Focused() == this)
        router.SetFocus(nullptr); // calls OnFocusLost
    else
        OnFocusLost();
}

void InputField::OnFocus()
{
    // A field that is not interactable stays unfocused even when the router picks it, so its key
    // events are ignored.
    _focused = IsInteractable();
}

void InputField::OnFocusLost()
{
    if (!_focused)
        return;
    // Cleared before notifying, so a subscriber that deactivates the field again does not end the
    // edit twice.
    _focused = false;
    _endEdit.OnNext(_text);
}

void InputField::OnTextInput(std::string_view text)
{
    if (!_focused)
        return;
    std::string appended = _text;
    // Going byte by byte is enough: in UTF-8 no byte of a multi-byte character equals a line
    // break.
    for (char character : text)
        if (_lineType != LineType::SingleLine || (character != '\n' && character != '\r'))
            appended.push_back(character);
    SetText(appended);
}

void InputField::OnBackspace()
{
    if (!_focused || _text.empty())
        return;
    // Ends as the byte offset of the last code point, so a two-byte letter is removed whole.
    size_t last = 0;
    for (const serial::CodePoint& character : serial::CodePoints(_text))
        last = character.offset;
    SetText(std::string_view(_text).substr(0, last));
}

void InputField::OnSubmit()
{
    if (!_focused)
        return;
    // Here the return key adds a line break; with the other line types it ends the edit.
    if (_lineType == LineType::MultiLineNewline)
        OnTextInput("\n");
    else
        DeactivateInputField();
}

void InputField::OnDestroy()
{
    _valueChanged.OnCompleted();
    _endEdit.OnCompleted();
}

} // namespace engine
