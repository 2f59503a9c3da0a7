/*
 * Loads plug-in texts and runs their methods by walking a syntax tree. A Plugin splits its text
 * into data members and methods; a method's text goes through tokenize and Parser, which leaves
 * Stmt and Expr trees with local names turned into slot numbers. Interpreter::invoke makes a new
 * Frame current and lets an Evaluator walk the body, and calls to script methods come back through
 * invoke. The current frame is shared state, and its line is updated during evaluation so that
 * Interpreter::fail can name the place of an error. Data members must be known before methods are
 * parsed, because they decide what a name refers to.
 */
#include "hostsim/manuscript/Interpreter.h"

#include "hostsim/manuscript/Builtins.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <type_traits>
#include <set>

namespace manuscript
{
//==============================================================================
// Syntax tree

enum class ExprKind
{
    constant,
    local,
    data,
    // A name that was neither a data member nor a local at parse time. It is looked up when
    // evaluated, as the Sibelius object or as a loaded plug-in.
    global,
    self,
    call,
    member,
    memberCall,
    // Written object.@name(...): the method's name is the text that a variable holds, so it is not
    // known until the call runs.
    dynamicCall,
    index,
    negate,
    logicalNot,
    add,
    subtract,
    multiply,
    divide,
    modulo,
    concat,
    equal,
    notEqual,
    less,
    lessEqual,
    greater,
    greaterEqual,
    logicalAnd,
    logicalOr
};

// One node of an expression. What kids holds depends on kind: a call has its arguments, a member
// call has the object and then the arguments, a dynamic call has the object, the variable with the
// method's name and then the arguments, and a binary operator has its left and right operands. A
// constant node left with its default value stands for null.
struct Expr
{
    ExprKind kind = ExprKind::constant;
    int line = 0;
    Value constant;
    std::string name;
    // Index into Frame::locals for a local node; the other kinds leave it at -1.
    int slot = -1;
    std::vector<std::unique_ptr<Expr>> kids;
    // A call's target, found on its first run.
    mutable const Method* method = nullptr;
    // Looked up when the plug-in has no method of the called name, so at most one of the two
    // pointers is set. They are mutable because evaluation walks a const tree.
    mutable Builtin builtin = nullptr;
};

enum class StmtKind
{
    expression,
    assign,
    ifElse,
    whileLoop,
    forLoop,
    forEach,
    switchCase,
    returnValue
};

struct Stmt;
using Block = std::vector<std::unique_ptr<Stmt>>;

// One branch of a switch. For case (1, 2) values holds two expressions, and a match with either
// one runs the body.
struct Case
{
    std::vector<std::unique_ptr<Expr>> values; // empty: default
    Block body;
};

// One statement; kind decides which fields are filled. step stays null when a for loop gives no
// step, value stays null for a bare return, and an "else if" is stored as a single nested if
// statement in elseBody.
struct Stmt
{
    StmtKind kind = StmtKind::expression;
    int line = 0;
    std::unique_ptr<Expr> target; // assignment target, or the loop variable
    std::unique_ptr<Expr> value;  // the value, condition, start or collection
    std::unique_ptr<Expr> limit;
    std::unique_ptr<Expr> step;
    // The type name from "for each Type x in ..."; empty when the loop takes elements of every
    // type.
    std::string typeFilter;
    Block body;
    Block elseBody;
    std::vector<Case> cases;
};

struct Method
{
    std::string name;
    int firstLine = 0;
    // Parameters occupy slots 0 to parameterCount - 1, which lets invoke move arguments into the
    // locals by position.
    int parameterCount = 0;
    // Parameters and the other local names together; invoke sizes Frame::locals from it.
    int slotCount = 0;
    Block body;
};

// The state of one running call. It lives on the native stack inside Interpreter::invoke and
// points at its plug-in and method without owning them, so both must outlive the call.
struct Frame
{
    const Plugin* plugin = nullptr;
    const Method* method = nullptr;
    // Sized once, before the body runs, and not resized afterwards. Evaluator::read depends on
    // this when it hands out references to elements.
    std::vector<Value> locals;
    int line = 0;
    Value result;
};

//==============================================================================
// Lexer

namespace
{
enum class Tok
{
    end,
    name,
    number,
    string,
    punct
};

// One lexical unit. A string literal keeps its unescaped content in number and leaves text empty,
// so code that needs a string's content must read number; a numeric literal fills both fields.
struct Token
{
    Tok kind = Tok::end;
    std::string text;
    Value number;
    int line = 0;
};

// The cast matters because the cctype functions are undefined for negative values other than EOF,
// and a plain char above 127 can be negative.
bool isNameStart (char c) { return std::isalpha (static_cast<unsigned char> (c)) || c == '_'; }
bool isNameChar (char c) { return std::isalnum (static_cast<unsigned char> (c)) || c == '_'; }

// Scans from left to right and skips whitespace and comments. firstLine is the line of the plug-in
// file where this text starts, so the lines in tokens and in error messages refer to the file and
// not to the method's own text.
std::vector<Token> tokenize (const std::string& text, int firstLine, const std::string& where)
{
    std::vector<Token> tokens;
    auto line = firstLine;
    std::size_t i = 0;
    // Captures line by reference, so a message carries the line reached when the error is found.
    const auto fail = [&] (const std::string& message)
    { throw ScriptError (where + " line " + std::to_string (line) + ": " + message); };

    while (i < text.size())
    {
        const auto c = text[i];
        if (c == '\n')
        {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace (static_cast<unsigned char> (c)))
        {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/')
        {
            while (i < text.size() && text[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '*')
        {
            const auto close = text.find ("*/", i + 2);
            if (close == std::string::npos)
                fail ("unclosed comment");
            // Newlines inside the comment are counted after the check above. An unclosed comment
            // is therefore reported at the line where it opens, and the tokens behind a closed one
            // keep their right lines.
            for (auto j = i; j < close; ++j)
                line += text[j] == '\n' ? 1 : 0;
            i = close + 2;
            continue;
        }

        Token token;
        token.line = line;
        if (isNameStart (c))
        {
            auto end = i;
            while (end < text.size() && isNameChar (text[end]))
                ++end;
            token.kind = Tok::name;
            token.text = text.substr (i, end - i);
            // A user property: "_property:name" is one member name.
            if (token.text == "_property" && end < text.size() && text[end] == ':')
            {
                auto nameEnd = end + 1;
                while (nameEnd < text.size() && isNameChar (text[nameEnd]))
                    ++nameEnd;
                token.text = text.substr (i, nameEnd - i);
                end = nameEnd;
            }
            i = end;
        }
        else if (std::isdigit (static_cast<unsigned char> (c)) || (c == '.' && i + 1 < text.size() && std::isdigit (static_cast<unsigned char> (text[i + 1]))))
        {
            auto end = i;
            auto isFloat = false;
            while (end < text.size() && (std::isdigit (static_cast<unsigned char> (text[end])) || text[end] == '.'))
            {
                // A dot makes the literal fractional: 7 is stored as a whole number and 7.0 as a
                // floating-point one. The difference carries through to evaluation, where 7 / 2
                // gives 3 but 7.0 / 2 gives 3.5.
                isFloat = isFloat || text[end] == '.';
                ++end;
            }
            token.kind = Tok::number;
            token.text = text.substr (i, end - i);
            if (isFloat)
                token.number = std::stod (token.text);
            else
                token.number = std::stoll (token.text);
            i = end;
        }
        else if (c == '\'' || c == '"')
        {
            std::string value;
            auto j = i + 1;
            for (;; ++j)
            {
                if (j >= text.size() || text[j] == '\n')
                    fail ("unclosed string");
                if (text[j] == c)
                    break;
                if (text[j] == '\\' && j + 1 < text.size())
                {
                    // Stepping past the backslash here keeps an escaped quote from closing the
                    // string. Apart from n, r and t, an escaped character stands for itself, so a
                    // doubled backslash yields one.
                    const auto escaped = text[++j];
                    value += escaped == 'n' ? '\n' : escaped == 'r' ? '\r'
                                                 : escaped == 't'   ? '\t'
                                                                    : escaped;
                    continue;
                }
                value += text[j];
            }
            token.kind = Tok::string;
            // The literal's content goes into the Value field, so parsePrimary can treat numbers
            // and strings alike.
            token.number = value;
            i = j + 1;
        }
        else
        {
            token.kind = Tok::punct;
            // Two-character operators are tried first; otherwise "<=" would come out as "<"
            // followed by "=". "<>" is stored as "!=", so the parser has one spelling of
            // inequality to check.
            const auto two = text.substr (i, 2);
            if (two == "!=" || two == "<=" || two == ">=" || two == "<>")
            {
                token.text = two == "<>" ? "!=" : two;
                i += 2;
            }
            else
            {
                if (std::string ("(){}[];,.=<>+-*/%&@!:").find (c) == std::string::npos)
                    fail (std::string ("unexpected character '") + c + "'");
                token.text = std::string (1, c);
                ++i;
            }
        }
        tokens.push_back (std::move (token));
    }
    // The closing end token guarantees that the list is never empty, which peek and next need, and
    // it carries the last line for errors at the end of the text.
    Token end;
    end.line = line;
    tokens.push_back (end);
    return tokens;
}

//==============================================================================
// Parser of one method body

class Parser
{
public:
    Parser (const Plugin& pluginToParse, std::string methodName, std::vector<Token> bodyTokens)
        : plugin (pluginToParse)
        , where (plugin.getName() + "." + methodName)
        , tokens (std::move (bodyTokens))
    {
    }

    // Takes the tokens that follow the parameter list, beginning with the body's opening brace.
    // Slots are handed out before the body is parsed because variable() needs the complete set of
    // local names to tell a local from a global.
    void parseMethod (Method& method, const std::vector<std::string>& parameters)
    {
        // Parameters are registered first so that they get the lowest slots. With parameters a and
        // b and a body that assigns c, the slots are a = 0, b = 1 and c = 2, and slotCount becomes
        // 3.
        for (const auto& parameter : parameters)
            slotOf (parameter);
        findAssignedNames();
        method.parameterCount = static_cast<int> (parameters.size());
        expect ("{");
        method.body = parseBlockRest();
        if (peek().kind != Tok::end)
            fail ("text after the method's closing '}'");
        method.slotCount = static_cast<int> (slots.size());
    }

private:
    [[noreturn]] void fail (const std::string& message) const
    {
        throw ScriptError (where + " line " + std::to_string (peek().line) + ": " + message);
    }

    // Clamped to the last token, the end token. Looking past the end thus keeps returning it, and
    // the parsing loops can test for it without checking bounds.
    const Token& peek (std::size_t ahead = 0) const { return tokens[std::min (position + ahead, tokens.size() - 1)]; }
    bool isPunct (const char* text, std::size_t ahead = 0) const { return peek (ahead).kind == Tok::punct && peek (ahead).text == text; }
    bool isWord (const char* text, std::size_t ahead = 0) const { return peek (ahead).kind == Tok::name && peek (ahead).text == text; }
    Token next() { return tokens[std::min (position++, tokens.size() - 1)]; }

    void expect (const char* text)
    {
        if (! isPunct (text))
            fail (std::string ("expected '") + text + "'" + describeNext());
        ++position;
    }

    std::string describeNext() const
    {
        const auto& token = peek();
        if (token.kind == Tok::end)
            return " at the end of the method";
        if (token.kind == Tok::string)
            return " before a string";
        return " before '" + token.text + "'";
    }

    std::string expectName()
    {
        if (peek().kind != Tok::name)
            fail ("expected a name" + describeNext());
        return next().text;
    }

    // Returns the slot of a known name or gives a new name the next free number. The map's size is
    // read before the insertion, so the first name gets 0; try_emplace leaves an existing entry as
    // it is.
    int slotOf (const std::string& name)
    {
        const auto [it, added] = slots.try_emplace (name, static_cast<int> (slots.size()));
        return it->second;
    }

    // The names a method assigns to (and its loop variables) are its local variables.
    void findAssignedNames()
    {
        // Works on the raw tokens ahead of parsing, so a name counts as local throughout the
        // method, even where it is read above its first assignment. Such an early read finds a
        // null local.
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
        {
            const auto& token = tokens[i];
            if (token.kind != Tok::name)
                continue;
            const auto& before = i > 0 ? tokens[i - 1] : Token {};
            // An "=" is an assignment only at the start of a statement; elsewhere it compares. In
            // "if (x = 1) { y = 2; }" the name before x is no statement boundary, so x is not
            // registered here, while y follows "{" and is.
            const auto startsStatement = i == 0 || (before.kind == Tok::punct && (before.text == ";" || before.text == "{" || before.text == "}"));
            const auto assigned = tokens[i + 1].kind == Tok::punct && tokens[i + 1].text == "=" && (startsStatement || (before.kind == Tok::name && before.text == "for"));
            // Covers both forms of the loop: in "for each n in bar" the name n follows "each", and
            // in "for each Note n in bar" it follows the type name.
            const auto eachVariable = tokens[i + 1].kind == Tok::name && tokens[i + 1].text == "in" && before.kind == Tok::name;
            // A data member gets no slot, so assigning to its name changes the plug-in's data and
            // the new value outlasts the call.
            if ((assigned || eachVariable) && ! plugin.data.count (token.text))
                slotOf (token.text);
        }
    }

    // Parses statements up to the closing brace and consumes it. The opening brace must already
    // have been consumed. Stray semicolons are skipped and leave no statement.
    Block parseBlockRest()
    {
        Block block;
        while (! isPunct ("}"))
        {
            if (peek().kind == Tok::end)
                fail ("missing '}'");
            if (isPunct (";"))
            {
                ++position;
                continue;
            }
            block.push_back (parseStatement());
        }
        ++position;
        return block;
    }

    Block parseBlock()
    {
        expect ("{");
        return parseBlockRest();
    }

    std::unique_ptr<Stmt> parseStatement()
    {
        auto statement = std::make_unique<Stmt>();
        statement->line = peek().line;

        if (isWord ("if"))
        {
            ++position;
            statement->kind = StmtKind::ifElse;
            expect ("(");
            statement->value = parseExpression();
            expect (")");
            statement->body = parseBlock();
            if (isWord ("else"))
            {
                ++position;
                // An "else if" becomes a nested if statement, so a chain of any length needs no
                // node kind of its own.
                if (isWord ("if"))
                    statement->elseBody.push_back (parseStatement());
                else
                    statement->elseBody = parseBlock();
            }
            return statement;
        }
        if (isWord ("while"))
        {
            ++position;
            statement->kind = StmtKind::whileLoop;
            expect ("(");
            statement->value = parseExpression();
            expect (")");
            statement->body = parseBlock();
            return statement;
        }
        if (isWord ("for"))
        {
            ++position;
            if (isWord ("each"))
            {
                ++position;
                statement->kind = StmtKind::forEach;
                auto name = expectName();
                // With no "in" after the first name, that name was the type filter and the loop
                // variable comes next.
                if (! isWord ("in"))
                {
                    statement->typeFilter = name;
                    name = expectName();
                }
                if (! isWord ("in"))
                    fail ("expected 'in'" + describeNext());
                ++position;
                statement->target = variable (name, statement->line);
                statement->value = parseExpression();
                statement->body = parseBlock();
                return statement;
            }
            statement->kind = StmtKind::forLoop;
            statement->target = variable (expectName(), statement->line);
            expect ("=");
            statement->value = parseExpression();
            if (! isWord ("to"))
                fail ("expected 'to'" + describeNext());
            ++position;
            statement->limit = parseExpression();
            if (isWord ("step"))
            {
                ++position;
                statement->step = parseExpression();
            }
            statement->body = parseBlock();
            return statement;
        }
        if (isWord ("switch"))
        {
            ++position;
            statement->kind = StmtKind::switchCase;
            expect ("(");
            statement->value = parseExpression();
            expect (")");
            expect ("{");
            while (! isPunct ("}"))
            {
                Case entry;
                if (isWord ("case"))
                {
                    ++position;
                    expect ("(");
                    entry.values.push_back (parseExpression());
                    while (isPunct (","))
                    {
                        ++position;
                        entry.values.push_back (parseExpression());
                    }
                    expect (")");
                }
                else if (isWord ("default"))
                    ++position;
                else
                    fail ("expected 'case' or 'default'" + describeNext());
                entry.body = parseBlock();
                statement->cases.push_back (std::move (entry));
            }
            ++position;
            return statement;
        }
        if (isWord ("return"))
        {
            ++position;
            statement->kind = StmtKind::returnValue;
            // A bare return leaves value null, which the evaluator turns into a null result.
            if (! isPunct (";"))
                statement->value = parseExpression();
            expect (";");
            return statement;
        }
        if (isWord ("else"))
            fail ("'else' without 'if'");

        // Parses a postfix expression and not a full one, because parseExpression would take the
        // "=" of an assignment for a comparison. As a result, a statement cannot begin with a
        // binary expression such as a + b.
        auto expression = parsePostfix();
        if (isPunct ("="))
        {
            ++position;
            const auto kind = expression->kind;
            if (kind != ExprKind::local && kind != ExprKind::data && kind != ExprKind::member && kind != ExprKind::index)
                fail ("cannot assign to this expression");
            statement->kind = StmtKind::assign;
            statement->target = std::move (expression);
            // A second "=" on the right-hand side is a comparison: "x = y = 3;" stores in x
            // whether y equals 3.
            statement->value = parseExpression();
        }
        else
        {
            statement->kind = StmtKind::expression;
            statement->value = std::move (expression);
        }
        expect (";");
        return statement;
    }

    std::unique_ptr<Expr> node (ExprKind kind, int line)
    {
        auto expression = std::make_unique<Expr>();
        expression->kind = kind;
        expression->line = line;
        return expression;
    }

    // The node takes the left operand's line, so an error in an operation spread over several
    // lines is reported where the operation starts.
    std::unique_ptr<Expr> binary (ExprKind kind, std::unique_ptr<Expr> left, std::unique_ptr<Expr> right)
    {
        auto expression = node (kind, left->line);
        expression->kids.push_back (std::move (left));
        expression->kids.push_back (std::move (right));
        return expression;
    }

    // Resolves a name in a fixed order: data member, then local slot, then global. A data member
    // therefore wins over a parameter of the same name, and a name that is read but not assigned
    // ends up as a global.
    std::unique_ptr<Expr> variable (const std::string& name, int line)
    {
        if (plugin.data.count (name))
        {
            auto expression = node (ExprKind::data, line);
            expression->name = name;
            return expression;
        }
        if (const auto found = slots.find (name); found != slots.end())
        {
            auto expression = node (ExprKind::local, line);
            expression->name = name;
            expression->slot = found->second;
            return expression;
        }
        auto expression = node (ExprKind::global, line);
        expression->name = name;
        return expression;
    }

    // Starts the chain of precedence levels, from loosest to tightest: or, and, not, comparisons,
    // &, + and -, then * / %, unary signs and postfix forms. A level parses its operands with the
    // next tighter one, so "1 + 2 * 3 = 7 and x > 0" groups as ((1 + (2 * 3)) = 7) and (x > 0).
    std::unique_ptr<Expr> parseExpression() { return parseOr(); }

    std::unique_ptr<Expr> parseOr()
    {
        auto left = parseAnd();
        while (isWord ("or"))
        {
            ++position;
            left = binary (ExprKind::logicalOr, std::move (left), parseAnd());
        }
        return left;
    }

    std::unique_ptr<Expr> parseAnd()
    {
        auto left = parseNot();
        while (isWord ("and"))
        {
            ++position;
            left = binary (ExprKind::logicalAnd, std::move (left), parseNot());
        }
        return left;
    }

    // Binds more loosely than the comparisons, so "not a = b" means not (a = b). The "!" spelling
    // behaves the same way.
    std::unique_ptr<Expr> parseNot()
    {
        if (isWord ("not") || isPunct ("!"))
        {
            const auto line = next().line;
            auto expression = node (ExprKind::logicalNot, line);
            expression->kids.push_back (parseNot());
            return expression;
        }
        return parseComparison();
    }

    // Comparisons share one level and group to the left: "a < b < c" compares the outcome of a < b
    // with c.
    std::unique_ptr<Expr> parseComparison()
    {
        auto left = parseConcat();
        for (;;)
        {
            ExprKind kind;
            if (isPunct ("="))
                kind = ExprKind::equal;
            else if (isPunct ("!="))
                kind = ExprKind::notEqual;
            else if (isPunct ("<"))
                kind = ExprKind::less;
            else if (isPunct ("<="))
                kind = ExprKind::lessEqual;
            else if (isPunct (">"))
                kind = ExprKind::greater;
            else if (isPunct (">="))
                kind = ExprKind::greaterEqual;
            else
                return left;
            ++position;
            left = binary (kind, std::move (left), parseConcat());
        }
    }

    std::unique_ptr<Expr> parseConcat()
    {
        auto left = parseAdditive();
        while (isPunct ("&"))
        {
            ++position;
            left = binary (ExprKind::concat, std::move (left), parseAdditive());
        }
        return left;
    }

    std::unique_ptr<Expr> parseAdditive()
    {
        auto left = parseMultiplicative();
        while (isPunct ("+") || isPunct ("-"))
        {
            // The operator must be read before the right operand is parsed, since next() moves the
            // position on. Folding each result into left makes the operators group to the left: 10
            // - 4 - 3 is (10 - 4) - 3, which is 3.
            const auto kind = next().text == "+" ? ExprKind::add : ExprKind::subtract;
            left = binary (kind, std::move (left), parseMultiplicative());
        }
        return left;
    }

    std::unique_ptr<Expr> parseMultiplicative()
    {
        auto left = parseUnary();
        while (isPunct ("*") || isPunct ("/") || isPunct ("%"))
        {
            const auto op = next().text;
            const auto kind = op == "*" ? ExprKind::multiply : op == "/" ? ExprKind::divide
                                                                         : ExprKind::modulo;
            left = binary (kind, std::move (left), parseUnary());
        }
        return left;
    }

    std::unique_ptr<Expr> parseUnary()
    {
        if (isPunct ("-"))
        {
            const auto line = next().line;
            auto operand = parseUnary();
            // The sign of a literal is folded into the constant, so -5 is a plain constant that
            // Evaluator::read can return in place. Other operands get a negate node and are
            // negated when evaluated.
            if (operand->kind == ExprKind::constant && operand->constant.isInt())
            {
                operand->constant = -operand->constant.toInt();
                return operand;
            }
            if (operand->kind == ExprKind::constant && operand->constant.isFloat())
            {
                operand->constant = -operand->constant.toDouble();
                return operand;
            }
            auto expression = node (ExprKind::negate, line);
            expression->kids.push_back (std::move (operand));
            return expression;
        }
        if (isPunct ("+"))
            ++position;
        return parsePostfix();
    }

    std::vector<std::unique_ptr<Expr>> parseArguments()
    {
        std::vector<std::unique_ptr<Expr>> arguments;
        expect ("(");
        if (! isPunct (")"))
        {
            arguments.push_back (parseExpression());
            while (isPunct (","))
            {
                ++position;
                arguments.push_back (parseExpression());
            }
        }
        expect (")");
        return arguments;
    }

    // Wraps the expression parsed so far in one node per suffix, so the last suffix ends up
    // outermost. "a.b(1)[0]" becomes an index node whose first kid is the member call b on a.
    std::unique_ptr<Expr> parsePostfix()
    {
        auto expression = parsePrimary();
        for (;;)
        {
            if (isPunct ("."))
            {
                const auto line = next().line;
                if (isPunct ("@"))
                {
                    ++position;
                    const auto name = expectName();
                    // The kids are laid out as object, name variable, arguments. The evaluator
                    // counts on this when it starts reading the arguments of a dynamic call at
                    // index 2.
                    auto call = node (ExprKind::dynamicCall, line);
                    call->kids.push_back (std::move (expression));
                    call->kids.push_back (variable (name, line));
                    for (auto& argument : parseArguments())
                        call->kids.push_back (std::move (argument));
                    expression = std::move (call);
                    continue;
                }
                const auto name = expectName();
                // The token after the name decides between a call and a property read, so this has
                // to be tested before the arguments are consumed.
                auto member = node (isPunct ("(") ? ExprKind::memberCall : ExprKind::member, line);
                member->name = name;
                member->kids.push_back (std::move (expression));
                if (member->kind == ExprKind::memberCall)
                    for (auto& argument : parseArguments())
                        member->kids.push_back (std::move (argument));
                expression = std::move (member);
            }
            else if (isPunct ("["))
            {
                const auto line = next().line;
                auto index = node (ExprKind::index, line);
                index->kids.push_back (std::move (expression));
                index->kids.push_back (parseExpression());
                expect ("]");
                expression = std::move (index);
            }
            else
                return expression;
        }
    }

    std::unique_ptr<Expr> parsePrimary()
    {
        const auto& token = peek();
        const auto line = token.line;
        if (token.kind == Tok::number || token.kind == Tok::string)
        {
            auto expression = node (ExprKind::constant, line);
            expression->constant = next().number;
            return expression;
        }
        if (isPunct ("("))
        {
            ++position;
            auto expression = parseExpression();
            expect (")");
            return expression;
        }
        if (token.kind != Tok::name)
            fail ("expected a value" + describeNext());

        const auto name = next().text;
        // The literal words are recognised before the lookup of variables, so a variable named
        // true, null or Self cannot be read back under that name.
        if (name == "true" || name == "True" || name == "false" || name == "False")
        {
            auto expression = node (ExprKind::constant, line);
            expression->constant = name == "true" || name == "True";
            return expression;
        }
        if (name == "null")
            return node (ExprKind::constant, line);
        if (name == "Self")
            return node (ExprKind::self, line);
        // A name directly followed by "(" is a call, even if a variable has the same name.
        if (isPunct ("("))
        {
            auto call = node (ExprKind::call, line);
            call->name = name;
            call->kids = parseArguments();
            return call;
        }
        return variable (name, line);
    }

    // Declared ahead of where because members are initialised in this order and where is built
    // from the plug-in's name.
    const Plugin& plugin;
    const std::string where;
    const std::vector<Token> tokens;
    std::size_t position = 0;
    std::unordered_map<std::string, int> slots;
};

int lineAt (const std::string& text, std::size_t position)
{
    return 1 + static_cast<int> (std::count (text.begin(), text.begin() + static_cast<std::ptrdiff_t> (position), '\n'));
}
} // namespace

//==============================================================================
// The plug-in file: "{", entries of a name and a double-quoted text, "}"

Plugin::Plugin (std::string pluginName, const std::string& text)
    : name (std::move (pluginName))
{
    struct Entry
    {
        std::string name;
        std::string content;
        int line = 0;
    };
    // Entries are first collected from the whole text and sorted into data and methods afterwards,
    // because a method may stand above a data member that it uses.
    std::vector<Entry> entries;

    const auto fail = [&] (std::size_t at, const std::string& message)
    { throw ScriptError (name + " line " + std::to_string (lineAt (text, std::min (at, text.size()))) + ": " + message); };
    const auto skipSpace = [&] (std::size_t i)
    {
        while (i < text.size() && std::isspace (static_cast<unsigned char> (text[i])))
            ++i;
        return i;
    };

    auto i = skipSpace (0);
    if (i >= text.size() || text[i] != '{')
        fail (i, "the plug-in does not open with '{'");
    i = skipSpace (i + 1);
    while (i < text.size() && text[i] != '}')
    {
        if (! isNameStart (text[i]))
            fail (i, "expected the name of a method or data member");
        auto end = i;
        while (end < text.size() && isNameChar (text[end]))
            ++end;
        Entry entry { text.substr (i, end - i), {}, 0 };
        i = skipSpace (end);
        if (i >= text.size() || text[i] != '"')
            fail (i, "entry " + entry.name + ": expected a double-quoted text after the name");
        auto close = i + 1;
        // A quote preceded by a backslash does not end the text. The backslash itself stays in the
        // content, so a data member keeps it as written.
        while (close < text.size() && ! (text[close] == '"' && text[close - 1] != '\\'))
            ++close;
        if (close >= text.size())
            fail (i, "entry " + entry.name + ": its closing double quote is missing");
        entry.content = text.substr (i + 1, close - i - 1);
        // The line on which the content starts. tokenize counts on from here, which makes its line
        // numbers match the file.
        entry.line = lineAt (text, i + 1);
        entries.push_back (std::move (entry));
        i = skipSpace (close + 1);
    }
    if (i >= text.size())
        fail (i, "the plug-in does not close with '}'");
    if (skipSpace (i + 1) < text.size())
        fail (i + 1, "text after the plug-in's closing '}'");

    std::vector<Entry> methodEntries;
    for (auto& entry : entries)
    {
        // An entry is a method if its first non-blank character is "("; otherwise, even when
        // blank, it is data. Data members are stored during this pass so that the set is complete
        // before a method is parsed. When a data name appears twice, the later entry wins, whereas
        // a repeated method name is an error.
        auto start = entry.content.find_first_not_of (" \t\r\n");
        if (start != std::string::npos && entry.content[start] == '(')
            methodEntries.push_back (std::move (entry));
        else
            data[entry.name] = entry.content;
    }

    for (auto& entry : methodEntries)
    {
        if (byName.count (entry.name))
            throw ScriptError (name + " line " + std::to_string (entry.line) + ": method " + entry.name + " is defined twice");
        auto tokens = tokenize (entry.content, entry.line, name + "." + entry.name);
        std::vector<std::string> parameters;
        // Token 0 is the opening parenthesis that marked the entry as a method, so the names start
        // at 1.
        std::size_t t = 1;
        while (t < tokens.size() && ! (tokens[t].kind == Tok::punct && tokens[t].text == ")"))
        {
            if (tokens[t].kind != Tok::name)
                throw ScriptError (name + "." + entry.name + " line " + std::to_string (tokens[t].line) + ": bad parameter list");
            parameters.push_back (tokens[t].text);
            ++t;
            if (t < tokens.size() && tokens[t].kind == Tok::punct && tokens[t].text == ",")
                ++t;
        }
        if (t >= tokens.size() || tokens[t].kind == Tok::end)
            throw ScriptError (name + "." + entry.name + " line " + std::to_string (entry.line) + ": unclosed parameter list");
        // Drops everything through the closing parenthesis, which leaves the body's "{" as the
        // first token for parseMethod. The end token survives, so the list is not empty.
        tokens.erase (tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t> (t + 1));

        auto method = std::make_unique<Method>();
        method->name = entry.name;
        method->firstLine = entry.line;
        // The parser consults data but not the method table. Names of called methods are resolved
        // when a call first runs, so methods may call one another whatever their order in the
        // text.
        Parser (*this, entry.name, std::move (tokens)).parseMethod (*method, parameters);
        byName[entry.name] = method.get();
        methods.push_back (std::move (method));
    }
}

// Defined here because Method is complete only in this file, and destroying the owned methods
// requires the complete type.
Plugin::~Plugin() = default;

const Method* Plugin::findMethod (const std::string& methodName) const
{
    const auto found = byName.find (methodName);
    return found != byName.end() ? found->second : nullptr;
}

// Lists the methods in the order in which they appear in the plug-in's text.
std::vector<std::string> Plugin::getMethodNames() const
{
    std::vector<std::string> names;
    for (const auto& method : methods)
        names.push_back (method->name);
    return names;
}

//==============================================================================
// Evaluation

// An argument list taken from the interpreter's spares and given back after the call.
struct Arguments
{
    explicit Arguments (Interpreter& owner)
        : interpreter (owner)
        , values (owner.takeArguments())
    {
    }
    // Being a destructor, it gives the list back also when a script error or a stop unwinds
    // through the call.
    ~Arguments() { interpreter.returnArguments (std::move (values)); }
    Arguments (const Arguments&) = delete;
    Arguments& operator= (const Arguments&) = delete;

    Interpreter& interpreter;
    std::vector<Value> values;
};

// Walks the tree of one method body for one frame. Expressions yield values, and statements yield
// a Flow that tells the enclosing blocks and loops whether to go on.
struct Evaluator
{
    enum class Flow
    {
        next,
        // A return statement was run: its value is already in frame.result, and the enclosing
        // blocks and loops must leave at once.
        returned
    };

    Interpreter& interpreter;
    Frame& frame;

    [[noreturn]] void fail (const std::string& message) const { interpreter.fail (message); }

    // A local or a constant is read in place; anything else is evaluated into the scratch.
    const Value& read (const Expr& e, Value& scratch)
    {
        // Avoids copying operands. The reference holds while further operands are evaluated, since
        // assignment is a statement and a called method works on its own frame's locals. A data
        // member is copied instead, because a call in a later operand could change it.
        if (e.kind == ExprKind::local)
            return frame.locals[static_cast<std::size_t> (e.slot)];
        if (e.kind == ExprKind::constant)
            return e.constant;
        scratch = evaluate (e);
        return scratch;
    }

    Value evaluate (const Expr& e)
    {
        switch (e.kind)
        {
            case ExprKind::constant:
                return e.constant;
            case ExprKind::local:
                return frame.locals[static_cast<std::size_t> (e.slot)];
            case ExprKind::data:
                // The frame sees its plug-in as const, while data is the part that scripts may
                // change; operator[] needs write access even for reading.
                return const_cast<Plugin*> (frame.plugin)->data[e.name];
            case ExprKind::self:
                return interpreter.pluginObject (frame.plugin->getName());
            case ExprKind::global:
            {
                // Looked up afresh on each evaluation, so a plug-in has to be loaded by the time
                // the name is used, not when the method is parsed.
                frame.line = e.line;
                if (e.name == "Sibelius")
                    return interpreter.getSibelius();
                auto plugin = interpreter.pluginObject (e.name);
                if (plugin.isNull())
                    fail ("unknown variable or plug-in " + e.name);
                return plugin;
            }
            case ExprKind::call:
                return evaluateCall (e);
            case ExprKind::member:
            {
                auto object = evaluate (*e.kids[0]);
                // Set again after the object has been evaluated, because nested expressions on
                // other lines may have moved the line.
                frame.line = e.line;
                return getMember (object, e.name);
            }
            case ExprKind::memberCall:
            case ExprKind::dynamicCall:
            {
                Value scratch;
                const auto& object = read (*e.kids[0], scratch);
                const auto firstArgument = e.kind == ExprKind::dynamicCall ? 2u : 1u;
                // For a dynamic call the name comes from a variable's value and is evaluated
                // before the arguments.
                const auto name = e.kind == ExprKind::dynamicCall ? evaluate (*e.kids[1]).toString() : e.name;
                Arguments args (interpreter);
                for (auto i = firstArgument; i < e.kids.size(); ++i)
                    args.values.push_back (evaluate (*e.kids[i]));
                frame.line = e.line;
                return callMember (object, name, args.values);
            }
            case ExprKind::index:
            {
                Value objectScratch, indexScratch;
                const auto& object = read (*e.kids[0], objectScratch);
                const auto& index = read (*e.kids[1], indexScratch);
                frame.line = e.line;
                Value result;
                if (object.isString())
                {
                    // String positions count from 0, and the result is a one-character string:
                    // index 1 of 'abc' gives 'b'. An index outside the string, negative ones
                    // included, raises no error.
                    const auto i = index.toInt();
                    const auto& text = object.asString();
                    return i >= 0 && static_cast<std::size_t> (i) < text.size() ? Value (text.substr (static_cast<std::size_t> (i), 1)) : Value ("");
                }
                if (! object.isObject() || ! object.asObject()->getIndex (interpreter, index, result))
                    fail ("cannot index " + describe (object));
                return result;
            }
            case ExprKind::negate:
            {
                const auto operand = evaluate (*e.kids[0]);
                if (operand.readsAsFloat())
                    return -operand.toDouble();
                return -operand.toInt();
            }
            case ExprKind::logicalNot:
                return ! evaluate (*e.kids[0]).isTrue();
            case ExprKind::logicalAnd:
                // The right side is evaluated only if the left one is true, so a check for null
                // can guard a property read behind it. The result is a truth value and not one of
                // the operands; "or" below works the same way.
                return evaluate (*e.kids[0]).isTrue() && evaluate (*e.kids[1]).isTrue();
            case ExprKind::logicalOr:
                return evaluate (*e.kids[0]).isTrue() || evaluate (*e.kids[1]).isTrue();
            default:
                break;
        }

        Value leftScratch, rightScratch;
        const auto& left = read (*e.kids[0], leftScratch);
        const auto& right = read (*e.kids[1], rightScratch);
        switch (e.kind)
        {
            case ExprKind::concat:
                // Joins the operands as text, so 1 & 2 gives '12', while 1 + 2 is added as numbers
                // and gives 3.
                return left.toString() + right.toString();
            case ExprKind::equal:
                return valuesEqual (left, right);
            case ExprKind::notEqual:
                return ! valuesEqual (left, right);
            case ExprKind::less:
                return compareValues (left, right) < 0;
            case ExprKind::lessEqual:
                return compareValues (left, right) <= 0;
            case ExprKind::greater:
                return compareValues (left, right) > 0;
            case ExprKind::greaterEqual:
                return compareValues (left, right) >= 0;
            default:
                break;
        }

        frame.line = e.line;
        // One operand that reads as fractional makes the whole operation floating-point; otherwise
        // both are taken as whole numbers. Thus 1 + 0.5 is computed as 1.0 + 0.5.
        if (left.readsAsFloat() || right.readsAsFloat())
            return arithmetic (e.kind, left.toDouble(), right.toDouble());
        return arithmetic (e.kind, left.toInt(), right.toInt());
    }

    // The arithmetic operators on two numbers of one kind (both whole, or either fractional).
    template <typename Number>
    Value arithmetic (ExprKind kind, Number x, Number y)
    {
        switch (kind)
        {
            case ExprKind::add:
                return x + y;
            case ExprKind::subtract:
                return x - y;
            case ExprKind::multiply:
                return x * y;
            case ExprKind::divide:
            case ExprKind::modulo:
                // Checked for both kinds of number. Whole division by zero is undefined in C++,
                // and the fractional case would otherwise go on with an infinity or a NaN.
                if (y == 0)
                    fail ("division by zero");
                if (kind == ExprKind::divide)
                    return x / y;
                // The % operator does not exist for floating-point types, hence fmod. Both keep
                // the sign of the left operand: -7 % 3 gives -1, and 7.5 % 2 gives 1.5.
                if constexpr (std::is_floating_point_v<Number>)
                    return std::fmod (x, y);
                else
                    return x % y;
            default:
                break;
        }
        fail ("unknown operator");
    }

    static std::string describe (const Value& value)
    {
        if (value.isNull())
            return "null";
        if (value.isObject())
            return "a " + value.asObject()->typeName();
        if (value.isString())
            return "the string '" + value.asString() + "'";
        return "the number " + value.toString();
    }

    Value getMember (const Value& object, const std::string& name)
    {
        if (! object.isObject())
            fail ("cannot read " + name + " of " + describe (object));
        auto& target = *object.asObject();
        // User properties live in a map on the object, apart from the properties its class
        // defines. The prefix has ten characters, so "_property:tag" looks up "tag". One that was
        // not set reads as null and is no error.
        if (name.rfind ("_property:", 0) == 0)
        {
            const auto found = target.userProperties.find (name.substr (10));
            return found != target.userProperties.end() ? found->second : Value();
        }
        Value result;
        if (target.getProperty (interpreter, name, result))
            return result;
        // A fallback for object classes that do not answer Type themselves; a class that does
        // takes precedence.
        if (name == "Type")
            return target.typeName();
        fail ("unknown property " + target.typeName() + "." + name);
    }

    Value callMember (const Value& object, const std::string& name, std::vector<Value>& args)
    {
        if (! object.isObject())
            fail ("cannot call " + name + " on " + describe (object));
        Value result;
        if (! object.asObject()->callMethod (interpreter, name, args, result))
            fail ("unknown method " + object.asObject()->typeName() + "." + name);
        return result;
    }

    Value evaluateCall (const Expr& e)
    {
        // A nested call in an argument takes a list of its own from the pool, so the values
        // gathered here are not disturbed.
        Arguments arguments (interpreter);
        auto& args = arguments.values;
        for (const auto& kid : e.kids)
            args.push_back (evaluate (*kid));
        frame.line = e.line;
        // The first run stores the target in the node and later runs skip the lookup by name. The
        // plug-in's own methods are tried first, so a method hides a built-in of the same name. An
        // unknown name is reported when the call runs, not when the plug-in is loaded.
        if (e.method == nullptr && e.builtin == nullptr)
        {
            e.method = frame.plugin->findMethod (e.name);
            if (e.method == nullptr)
                e.builtin = findBuiltin (e.name);
            if (e.method == nullptr && e.builtin == nullptr)
                fail ("unknown built-in or method " + e.name);
        }
        // The list is handed over by reference, and invoke moves the values out of it; the emptied
        // vector then returns to the pool with its capacity.
        if (e.method != nullptr)
            return interpreter.invoke (*frame.plugin, *e.method, args);
        return e.builtin (interpreter, args);
    }

    // The value has been computed by the time this runs, so in "a[f()] = g();" g is called before
    // f. For loops also store their variable through here, which lets it be a data member.
    void assign (const Expr& target, Value value)
    {
        switch (target.kind)
        {
            case ExprKind::local:
                frame.locals[static_cast<std::size_t> (target.slot)] = std::move (value);
                return;
            case ExprKind::data:
                const_cast<Plugin*> (frame.plugin)->data[target.name] = std::move (value);
                return;
            case ExprKind::member:
            {
                auto object = evaluate (*target.kids[0]);
                frame.line = target.line;
                if (! object.isObject())
                    fail ("cannot set " + target.name + " of " + describe (object));
                auto& o = *object.asObject();
                if (target.name.rfind ("_property:", 0) == 0)
                    o.userProperties[target.name.substr (10)] = std::move (value);
                else if (! o.setProperty (interpreter, target.name, value))
                    fail ("unknown or read-only property " + o.typeName() + "." + target.name);
                return;
            }
            case ExprKind::index:
            {
                auto object = evaluate (*target.kids[0]);
                auto index = evaluate (*target.kids[1]);
                frame.line = target.line;
                if (! object.isObject() || ! object.asObject()->setIndex (interpreter, index, value))
                    fail ("cannot set an element of " + describe (object));
                return;
            }
            default:
                fail ("cannot assign to this expression");
        }
    }

    // Stops at the first statement that returns and passes the signal outwards, so a return inside
    // nested loops ends the whole method.
    Flow run (const Block& block)
    {
        for (const auto& statement : block)
            if (execute (*statement) == Flow::returned)
                return Flow::returned;
        return Flow::next;
    }

    Flow execute (const Stmt& s)
    {
        frame.line = s.line;
        switch (s.kind)
        {
            case StmtKind::expression:
                evaluate (*s.value);
                return Flow::next;
            case StmtKind::assign:
                assign (*s.target, evaluate (*s.value));
                return Flow::next;
            case StmtKind::returnValue:
                frame.result = s.value != nullptr ? evaluate (*s.value) : Value();
                return Flow::returned;
            case StmtKind::ifElse:
                return run (evaluate (*s.value).isTrue() ? s.body : s.elseBody);
            case StmtKind::whileLoop:
                while (evaluate (*s.value).isTrue())
                    if (run (s.body) == Flow::returned)
                        return Flow::returned;
                return Flow::next;
            case StmtKind::forLoop:
            {
                // Start, limit and step are evaluated once, before the first round. The counter is
                // kept apart from the script's variable, so a body that assigns to the loop
                // variable does not change the number of rounds.
                auto counter = evaluate (*s.value).toInt();
                const auto limit = evaluate (*s.limit).toInt();
                const auto step = s.step != nullptr ? evaluate (*s.step).toInt() : 1;
                if (step == 0)
                    fail ("a for loop with step 0");
                // The limit itself is excluded, and the sign of the step picks the comparison.
                // "for i = 0 to 3" runs with 0, 1 and 2; "for i = 5 to 0 step -2" runs with 5, 3
                // and 1 and stops at -1. Afterwards the variable keeps its last value, and with no
                // rounds it is not touched.
                for (; step > 0 ? counter < limit : counter > limit; counter += step)
                {
                    assign (*s.target, counter);
                    if (run (s.body) == Flow::returned)
                        return Flow::returned;
                }
                return Flow::next;
            }
            case StmtKind::forEach:
            {
                const auto collection = evaluate (*s.value);
                // The elements are gathered before the first round, so the list being walked stays
                // fixed even if the body adds to the collection or removes from it. A string
                // yields its characters one by one, and null yields no rounds.
                std::vector<Value> elements;
                if (collection.isString())
                    for (auto c : collection.asString())
                        elements.emplace_back (std::string (1, c));
                else if (collection.isObject())
                {
                    if (! collection.asObject()->getElements (interpreter, elements))
                        fail ("cannot iterate over " + describe (collection));
                }
                else if (! collection.isNull())
                    fail ("cannot iterate over " + describe (collection));
                for (auto& element : elements)
                {
                    // With a filter, elements that are not objects are skipped as well, so a
                    // filtered loop over a string runs no rounds.
                    if (! s.typeFilter.empty() && (! element.isObject() || element.asObject()->typeName() != s.typeFilter))
                        continue;
                    assign (*s.target, std::move (element));
                    if (run (s.body) == Flow::returned)
                        return Flow::returned;
                }
                return Flow::next;
            }
            case StmtKind::switchCase:
            {
                const auto value = evaluate (*s.value);
                // The first matching entry runs and ends the switch; there is no fall-through. A
                // default has no values and matches as soon as it is reached, so entries placed
                // after it are not tried.
                for (const auto& entry : s.cases)
                {
                    auto matches = entry.values.empty();
                    // Once a candidate has matched, the || keeps the remaining ones from being
                    // evaluated.
                    for (const auto& candidate : entry.values)
                        matches = matches || valuesEqual (value, evaluate (*candidate));
                    if (matches)
                        return run (entry.body);
                }
                return Flow::next;
            }
        }
        return Flow::next;
    }
};

//==============================================================================
Interpreter::Interpreter() = default;
Interpreter::~Interpreter() = default;

Plugin& Interpreter::load (const std::string& pluginName, const std::string& text, const std::string& file)
{
    // The text is parsed before the table is touched, so a syntax error leaves an earlier plug-in
    // of this name in place. A successful load replaces and destroys the earlier one, which ends
    // the life of references returned for it.
    auto plugin = std::make_unique<Plugin> (pluginName, text);
    plugin->file = file;
    auto& loaded = *plugin;
    plugins[pluginName] = std::move (plugin);
    return loaded;
}

Plugin* Interpreter::findPlugin (const std::string& pluginName) const
{
    const auto found = plugins.find (pluginName);
    return found != plugins.end() ? found->second.get() : nullptr;
}

std::vector<std::string> Interpreter::getPluginNames() const
{
    // The set puts the names in alphabetical order, whatever order the table keeps.
    std::set<std::string> sorted;
    for (const auto& entry : plugins)
        sorted.insert (entry.first);
    return { sorted.begin(), sorted.end() };
}

Value Interpreter::pluginObject (const std::string& pluginName)
{
    if (findPlugin (pluginName) == nullptr)
        return {};
    // One object per name is created on first use and kept, so user properties that scripts set on
    // it persist. It holds the name and not a pointer, and therefore finds the current plug-in
    // even after the name has been loaded again.
    auto& object = pluginObjects[pluginName];
    if (object.isNull())
        object = std::make_shared<PluginObject> (pluginName);
    return object;
}

Value Interpreter::call (const std::string& pluginName, const std::string& methodName, std::vector<Value> args)
{
    const auto* plugin = findPlugin (pluginName);
    if (plugin == nullptr)
        throw ScriptError ("no plug-in " + pluginName + " is loaded");
    const auto* method = plugin->findMethod (methodName);
    if (method == nullptr)
        throw ScriptError (pluginName + " has no method " + methodName);
    // Inside a running script a stop has to pass through to the outermost call, so it is not
    // caught here. With no frame active this is the outermost call: a stop ends it quietly with
    // null, while a ScriptError still reaches the caller.
    if (frame != nullptr)
        return invoke (*plugin, *method, args);
    try
    {
        return invoke (*plugin, *method, args);
    }
    catch (const PluginStopped&)
    {
        return {};
    }
}

// Hands out the most recently returned vector, or a new one when the pool is empty. Reused vectors
// keep their capacity, which saves an allocation on most calls.
std::vector<Value> Interpreter::takeArguments()
{
    if (spareArguments.empty())
        return {};
    auto arguments = std::move (spareArguments.back());
    spareArguments.pop_back();
    return arguments;
}

void Interpreter::returnArguments (std::vector<Value>&& arguments)
{
    // Clearing releases the values at once, so the pool does not keep objects alive. The limit of
    // 64 bounds how many empty vectors stay behind after deep recursion.
    arguments.clear();
    if (spareArguments.size() < 64)
        spareArguments.push_back (std::move (arguments));
}

std::string Interpreter::currentPluginName() const
{
    return frame != nullptr ? frame->plugin->getName() : std::string();
}

Value Interpreter::callBound (const std::string& pluginName, const std::string& methodName, std::vector<Value> args)
{
    const auto* plugin = findPlugin (pluginName);
    const auto* method = plugin != nullptr ? plugin->findMethod (methodName) : nullptr;
    if (method == nullptr)
        fail ("unknown method " + pluginName + "." + methodName);
    return invoke (*plugin, *method, args);
}

// Runs a method in a new frame and moves the arguments out of args. Fewer arguments than
// parameters are accepted and the missing ones stay null; more are an error, which also keeps the
// copy below within the locals.
Value Interpreter::invoke (const Plugin& plugin, const Method& method, std::vector<Value>& args)
{
    if (static_cast<int> (args.size()) > method.parameterCount)
        fail (plugin.getName() + "." + method.name + " takes " + std::to_string (method.parameterCount) + " arguments, not " + std::to_string (args.size()));
    // Turns runaway recursion into a script error before it exhausts the native stack, since a
    // script call nests several C++ calls. Both checks come before the frame is switched, so their
    // errors name the caller's line.
    if (depth > 200)
        fail ("calls nested too deeply");

    Frame callee;
    callee.plugin = &plugin;
    callee.method = &method;
    callee.line = method.firstLine;
    callee.locals.resize (static_cast<std::size_t> (method.slotCount));
    for (std::size_t i = 0; i < args.size(); ++i)
        callee.locals[i] = std::move (args[i]);

    // The frame pointer refers to a local variable of this function, so it must be put back on
    // both ways out. Left unrestored after an exception, it would point to a dead frame and depth
    // would stay too high.
    auto* const caller = frame;
    frame = &callee;
    ++depth;
    try
    {
        Evaluator { *this, callee }.run (method.body);
    }
    catch (...)
    {
        frame = caller;
        --depth;
        throw;
    }
    frame = caller;
    --depth;
    return std::move (callee.result);
}

void Interpreter::fail (const std::string& message) const
{
    // The position is written into the message when it is thrown, while the failing frame is still
    // current; by the time the error is caught, invoke has already restored the outer frames.
    // Without a running script there is no position to add.
    if (frame == nullptr)
        throw ScriptError (message);
    throw ScriptError (frame->plugin->getName() + "." + frame->method->name + " line " + std::to_string (frame->line) + ": " + message);
}

//==============================================================================
bool PluginObject::getProperty (Interpreter& interpreter, const std::string& property, Value& result)
{
    auto* plugin = interpreter.findPlugin (name);
    if (plugin == nullptr)
        return false;
    // The plug-in's own data comes first, so a data member named FileName hides the built-in
    // property.
    if (plugin->data.count (property))
        result = plugin->data[property];
    else if (property == "NameNoPath")
        result = name;
    else if (property == "FileName")
        result = plugin->file;
    else if (property == "Folder")
    {
        // Accepts both kinds of separator and leaves the last one out: "a/b/c.plg" gives "a/b".
        const auto separator = plugin->file.find_last_of ("/\\");
        result = separator == std::string::npos ? std::string() : plugin->file.substr (0, separator);
    }
    else
        return false;
    return true;
}

bool PluginObject::setProperty (Interpreter& interpreter, const std::string& property, const Value& value)
{
    auto* plugin = interpreter.findPlugin (name);
    // Scripts can change existing data members but cannot create new ones this way, and the
    // built-in names are read-only unless a data member has the same name.
    if (plugin == nullptr || ! plugin->data.count (property))
        return false;
    plugin->data[property] = value;
    return true;
}

bool PluginObject::callMethod (Interpreter& interpreter, const std::string& method, std::vector<Value>& args, Value& result)
{
    auto* plugin = interpreter.findPlugin (name);
    if (plugin == nullptr)
        return false;
    // Answered before the method lookup, so a plug-in's own method with one of these names is not
    // reached through the object.
    if (method == "MethodExists" || method == "DataExists")
    {
        const auto asked = args.empty() ? std::string() : args[0].toString();
        result = method == "MethodExists" ? plugin->findMethod (asked) != nullptr : plugin->data.count (asked) > 0;
        return true;
    }
    const auto* found = plugin->findMethod (method);
    // Fails here rather than returning false, so the message carries this plug-in's name; false is
    // left for a plug-in that is no longer loaded.
    if (found == nullptr)
        interpreter.fail ("unknown method " + name + "." + method);
    result = interpreter.invoke (*plugin, *found, args);
    return true;
}

} // namespace manuscript
