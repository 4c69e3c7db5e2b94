// What a screen reader hears of a program, for the tests: a client of the
// accessibility bus (AT-SPI, through libatspi) in a process of its own, as
// Orca is. It listens to every event of the bus and writes one line for
// each, and answers commands read from its standard input, one a line:
//
//   find PID   "found" once the program of that process is on the bus
//   tree       "node" for each object of that program's windows, then "end"
//
// Its lines are UTF-8, their fields apart by tabs:
//   ready
//   event TYPE ROLE NAME DETAIL1 DETAIL2 DATA      (DATA: the event's text)
//   node DEPTH ROLE NAME DESCRIPTION TEXT          (TEXT: what its text interface gives)
#include <atspi/atspi.h>

#include <cstdio>
#include <deque>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

AtspiAccessible* program = nullptr;
long wantedPid = -1;

// A field of a line: the tabs and line ends of a text would split it.
std::string Field(const char* text)
{
    std::string field = text ? text : "";
    for (char& c : field) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return field;
}

std::string Owned(gchar* text)
{
    std::string field = Field(text);
    g_free(text);
    return field;
}

std::string RoleOf(AtspiAccessible* accessible)
{
    return Owned(atspi_accessible_get_role_name(accessible, nullptr));
}

std::string NameOf(AtspiAccessible* accessible)
{
    return Owned(atspi_accessible_get_name(accessible, nullptr));
}

void Say(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void LookForProgram()
{
    if (program || wantedPid < 0)
        return;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const gint count = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint i = 0; i < count && !program; ++i) {
        AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (!application)
            continue;
        if (atspi_accessible_get_process_id(application, nullptr) == static_cast<guint>(wantedPid))
            program = application;
        else
            g_object_unref(application);
    }
    g_object_unref(desktop);
    if (program)
        Say("found");
}

// Asking a program for an object's role and name lets libatspi hand on the
// events that come meanwhile, inside the question: each event is kept in
// the order of its coming and written from here, one after the other.
std::deque<AtspiEvent*> heard;

gboolean SayHeard(gpointer)
{
    while (!heard.empty()) {
        AtspiEvent* event = heard.front();
        std::string data;
        if (G_VALUE_HOLDS_STRING(&event->any_data))
            data = Field(g_value_get_string(&event->any_data));
        Say("event\t" + Field(event->type) + '\t' + RoleOf(event->source) + '\t' + NameOf(event->source) + '\t'
            + std::to_string(event->detail1) + '\t' + std::to_string(event->detail2) + '\t' + data);
        // A program that joins the bus is told by the registry as a new child of the desktop.
        if (std::strncmp(event->type, "object:children-changed", 23) == 0)
            LookForProgram();
        heard.pop_front();
        g_boxed_free(ATSPI_TYPE_EVENT, event);
    }
    return G_SOURCE_REMOVE;
}

void OnEvent(AtspiEvent* event, void*)
{
    if (heard.empty())
        g_idle_add(SayHeard, nullptr);
    heard.push_back(event);
}

void Walk(AtspiAccessible* accessible, int depth)
{
    std::string text;
    if (AtspiText* textInterface = atspi_accessible_get_text_iface(accessible)) {
        const gint count = atspi_text_get_character_count(textInterface, nullptr);
        text = Owned(atspi_text_get_text(textInterface, 0, count, nullptr));
        g_object_unref(textInterface);
    }
    Say("node\t" + std::to_string(depth) + '\t' + RoleOf(accessible) + '\t' + NameOf(accessible) + '\t'
        + Owned(atspi_accessible_get_description(accessible, nullptr)) + '\t' + text);
    const gint count = atspi_accessible_get_child_count(accessible, nullptr);
    for (gint i = 0; i < count; ++i) {
        if (AtspiAccessible* child = atspi_accessible_get_child_at_index(accessible, i, nullptr)) {
            Walk(child, depth + 1);
            g_object_unref(child);
        }
    }
}

gboolean OnCommand(GIOChannel* channel, GIOCondition, gpointer loop)
{
    gchar* line = nullptr;
    if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return FALSE;
    }
    const std::string command = g_strchomp(line);
    g_free(line);
    if (command.rfind("find ", 0) == 0) {
        wantedPid = std::strtol(command.c_str() + 5, nullptr, 10);
        LookForProgram();
    } else if (command == "tree" && program) {
        Walk(program, 0);
        Say("end");
    }
    return TRUE;
}

} // namespace

int main()
{
    if (atspi_init() < 0) {
        std::fputs("atspi_reader: the accessibility bus cannot be reached\n", stderr);
        return 1;
    }
    AtspiEventListener* listener = atspi_event_listener_new(OnEvent, nullptr, nullptr);
    for (const char* events : {"object:", "window:", "focus:"}) {
        if (!atspi_event_listener_register(listener, events, nullptr)) {
            std::fprintf(stderr, "atspi_reader: cannot listen to %s\n", events);
            return 1;
        }
    }
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    GIOChannel* input = g_io_channel_unix_new(0);
    g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), OnCommand, loop);
    Say("ready");
    g_main_loop_run(loop);
    return 0;
}
