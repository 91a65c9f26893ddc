#pragma once

#include "engine/core/ObjectPtr.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// An editable text. A press on it gives it the focus (through the InputRouter); typed text
// goes in at the end. Editing ends when the focus moves away (a press anywhere else) or, for
// a single-line field, on the return key; end of editing is reported with the text then,
// whether or not it changed. Line breaks typed into a single-line field are dropped. The
// character limit counts UTF-16 units and never splits a character.
class InputField : public Selectable, public ITextInputHandler {
public:
    enum class ContentType : uint8_t { Standard, Password };
    enum class LineType : uint8_t { SingleLine, MultiLineSubmit, MultiLineNewline };

    const std::string& GetText() const { return _text; }
    // Cut to the character limit; a change is reported synchronously.
    void SetText(std::string_view text) { Set(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Set(text, false); }

    // 0: no limit. Applied to the current text at once, without a report.
    int CharacterLimit() const { return _characterLimit; }
    void SetCharacterLimit(int limit);

    ContentType GetContentType() const { return _contentType; }
    void SetContentType(ContentType type);
    LineType GetLineType() const { return _lineType; }
    void SetLineType(LineType type) { _lineType = type; }

    // The text component that shows the text (rich text off, masked for passwords), and a
    // placeholder drawn only while the text is empty.
    Text* TextComponent() const { return _textComponent.Get(); }
    void SetTextComponent(Text* text);
    Graphic* Placeholder() const { return _placeholder.Get(); }
    void SetPlaceholder(Graphic* placeholder);

    // What the text component shows: the text, or one '*' per character for a password.
    std::string DisplayText() const;

    bool IsFocused() const { return _focused; }
    void ActivateInputField();
    void DeactivateInputField();

    // The current text at once on subscribing, then every change.
    Observable<std::string> OnValueChangedAsObservable() const;
    Observable<std::string> OnEndEditAsObservable() const { return _endEdit.AsObservable(); }

    void OnFocus() override;
    void OnFocusLost() override;
    void OnTextInput(std::string_view text) override;
    void OnBackspace() override;
    void OnSubmit() override;

protected:
    void OnDisable() override { DeactivateInputField(); }
    void OnDestroy() override;

private:
    void Set(std::string_view text, bool notify);
    void UpdateDisplay();

    std::string _text;
    int _characterLimit = 0;
    ContentType _contentType = ContentType::Standard;
    LineType _lineType = LineType::SingleLine;
    ObjectPtr<Text> _textComponent;
    ObjectPtr<Graphic> _placeholder;
    bool _focused = false;
    Subject<std::string> _valueChanged;
    Subject<std::string> _endEdit;
};

} // namespace engine
