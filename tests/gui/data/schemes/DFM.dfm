object ContactForm: TContactForm
  Left = 192
  Top = 107
  Caption = 'Contact us'
  ClientHeight = 240
  Color = clBtnFace
  Font.Name = 'Tahoma'
  Font.Style = [fsBold]
  OldCreateOrder = False
  Position = poScreenCenter
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object EmailLabel: TLabel
    Left = 8
    Top = 12
    Caption = 'Your e-mail:'#13#10'(we never share it)'
  end
  object MessageMemo: TMemo
    Lines.Strings = (
      'Hello,'
      'I''d like to know more.')
    ScrollBars = ssVertical
    TabOrder = 1
    Visible = True
  end
  inherited SendButton: TButton
    Hint = 'Send the message'
  end
  object Logo: TImage
    Picture.Data = {
      0A544A504547496D616765FFD8FFE000104A46494600010101}
  end
  object Sites: TListView
    Columns = <
      item
        Caption = 'Address'
        Width = 180
      end>
  end
end
