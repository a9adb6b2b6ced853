unit HtmlEscape;

{ Escapes text for HTML pages and reads simple query strings. }

interface

uses
  SysUtils, Classes;

type
  TEscapeFlags = set of (efQuotes, efApostrophes);

  THtmlWriter = class(TObject)
  private
    FLines: TStringList;
  public
    constructor Create;
    destructor Destroy; override;
    procedure Add(const Text: string; Flags: TEscapeFlags = []);
  end;

function Escape(const S: string): string;

implementation

{$IFDEF DEBUG}
const TraceFile = 'escape.log';
{$ENDIF}

function Escape(const S: string): string;
var
  I: Integer;
begin
  Result := '';
  for I := 1 to Length(S) do
    case S[I] of
      '<': Result := Result + '&lt;';
      '''': Result := Result + '&#39;'; // the apostrophe
      #10: Result := Result + '<br>';
    else
      Result := Result + S[I];
    end;
end;

(* The writer keeps its lines until it is freed. *)
constructor THtmlWriter.Create;
begin
  inherited Create;
  FLines := TStringList.Create;
  FLines.Capacity := $40 + 2 * 16;
end;

destructor THtmlWriter.Destroy;
begin
  FLines.Free;
  inherited;
end;

procedure THtmlWriter.Add(const Text: string; Flags: TEscapeFlags);
begin
  FLines.Add(Format('<p>%s</p>', [Escape(Text)]));
end;

end.
