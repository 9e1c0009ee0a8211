// The message loop, modal loops, painting when idle, and the error box.
#include "Application.h"

#include "ErrorBox.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

TApplication::TApplication() : TApplication(nullptr) {}

TApplication::TApplication(std::unique_ptr<TPlatform> platform)
    : TComponent(nullptr), platform_(std::move(platform))
{
    SetTitle({});
    if (platform_)
        platform_->Attach(queue_);
}

TApplication::~TApplication()
{
    // Forms close their windows as they die, so they go before the platform;
    // the bridge hears of them going, and goes before the platform too.
    DestroyComponents();
    queue_.Clear();
    accessibility_.reset();
    platform_.reset();
}

void TApplication::Initialize()
{
    // The platform is opened when the first form needs a window: by then the
    // program has named itself, and a failure to open it says whose it is.
}

void TApplication::SetTitle(const std::string& title)
{
    identity_.Title = title;
    identity_.ClassName = title.empty() ? "Vcl" : title;
    identity_.AppId = identity_.ClassName;
    for (char& c : identity_.AppId)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

void TApplication::Post(std::function<void()> call)
{
    TEvent e;
    e.Call = std::move(call);
    queue_.Push(std::move(e));
}

TPlatform& TApplication::RequirePlatform()
{
    if (!platform_) {
        platform_ = CreatePlatform();
        platform_->Attach(queue_);
    }
    return *platform_;
}

void TApplication::Created(TForm& form)
{
    if (!mainForm_)
        mainForm_ = &form;
    form.AfterConstruction();
}

void TApplication::Run()
{
    if (mainForm_)
        mainForm_->Show();
    while (!terminated_ && HandleMessage()) {
    }
}

void TApplication::SetAccessibility(std::unique_ptr<TAccessibility> accessibility)
{
    accessibility_ = std::move(accessibility);
    accessibilityAsked_ = true;
}

bool TApplication::HandleMessage()
{
    TPlatform& platform = RequirePlatform();
    if (queue_.Empty()) {
        // What has arrived already goes first: paint only once nothing has.
        bool more = platform.Wait(0);
        if (queue_.Empty()) {
            PaintDamaged();
            StartAccessibility();
            if (!more || !platform.Wait(-1))
                return false;
            if (queue_.Empty())
                return true;
        }
    }
    TEvent event = queue_.Pop();
    try {
        Dispatch(event);
    } catch (const std::exception& e) {
        ShowException(e);
    }
    return true;
}

void TApplication::ProcessMessages()
{
    TPlatform& platform = RequirePlatform();
    for (;;) {
        while (!queue_.Empty() && !terminated_)
            HandleMessage();
        if (!platform.Wait(0) || queue_.Empty() || terminated_)
            break;
    }
    PaintDamaged();
}

void TApplication::StartAccessibility()
{
    // After the first paint, so that the window shows as soon as it would without it.
    if (accessibilityAsked_)
        return;
    const auto& owned = Components();
    if (std::none_of(owned.begin(), owned.end(), [](TComponent* c) {
            auto* form = dynamic_cast<TForm*>(c);
            return form && form->Showing();
        }))
        return;
    accessibilityAsked_ = true;
    try {
        accessibility_ = CreateAccessibility(*this);
    } catch (const std::exception& e) {
        // The program works as well without it; say why it is not there.
        std::fprintf(stderr, "%s: no accessibility: %s\n", identity_.AppId.c_str(), e.what());
    }
}

bool TApplication::ClickWouldReach(TControl& control) const
{
    TForm* form = control.Form();
    TForm* modal = ModalForm();
    return control.AcceptsInput() && form && form->Showing() && (!modal || modal == form);
}

void TApplication::Dispatch(const TEvent& event)
{
    if (event.Type == TEvent::Kind::Call) {
        if (event.Call)
            event.Call();
        return;
    }
    // An event may still be queued for a form that is gone (an error box).
    TForm* form = FormOf(event);
    if (!form)
        return;
    // The other forms take no input while a modal form shows; what happens
    // to their windows (moves, focus, destruction) they still hear of.
    bool input = event.Type == TEvent::Kind::MouseDown || event.Type == TEvent::Kind::MouseUp
        || event.Type == TEvent::Kind::MouseMove || event.Type == TEvent::Kind::KeyDown
        || event.Type == TEvent::Kind::KeyUp || event.Type == TEvent::Kind::Close;
    // A screen reader hears every key first, wherever it is typed, and keeps
    // its own commands.
    bool key = event.Type == TEvent::Kind::KeyDown || event.Type == TEvent::Kind::KeyUp;
    if (key && accessibility_ && accessibility_->KeyConsumed(*form, event))
        return;
    if (TForm* modal = ModalForm(); input && modal && modal != form)
        return;
    form->HandleEvent(event);
}

TForm* TApplication::FormOf(const TEvent& event) const
{
    if (!event.Window)
        return nullptr;
    for (TComponent* c : Components())
        if (auto* form = dynamic_cast<TForm*>(c); form && form->Window() == event.Window)
            return form;
    return nullptr;
}

void TApplication::PaintDamaged()
{
    for (TComponent* c : Components())
        if (auto* form = dynamic_cast<TForm*>(c))
            form->PaintIfDamaged();
}

TModalResult TApplication::RunModal(TForm& form)
{
    modalForms_.push_back(&form);
    struct Pop {
        std::vector<TForm*>& stack;
        TForm* form;
        ~Pop() { std::erase(stack, form); }
    } pop{modalForms_, &form};
    form.ModalResult = TModalResult::Waiting;
    form.Show();
    while (form.ModalResult == TModalResult::Waiting && !terminated_ && HandleMessage()) {
    }
    // It is modal no more as it hides: whoever hears it go finds the form
    // under it in charge again.
    std::erase(modalForms_, &form);
    form.Hide();
    return form.ModalResult;
}

void TApplication::ShowException(const std::exception& e)
{
    std::string text = ErrorBoxText(e.what());
    if (platform_) {
        try {
            if (platform_->ShowErrorBox(mainForm_ ? mainForm_->Window() : nullptr, Title(), text))
                return;
            TErrorBox box(this, Title(), text);
            RunModal(box);
            return;
        } catch (const std::exception&) {
            // No box can be shown: fall through to stderr.
        }
    }
    std::fprintf(stderr, "%s: %s\n", identity_.AppId.c_str(), text.c_str());
}

std::string ErrorBoxText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

namespace {

TApplication& ProgramApplication()
{
    static TApplication application;
    return application;
}

} // namespace

TApplication* Application = &ProgramApplication();
